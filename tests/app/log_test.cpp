// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/shareddefaults.h"
#include "platform/defaults.h"
#include "platform/log.h"

#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QFileInfo>

#include <set>
#include <thread>
#include <vector>

namespace {

// Checks how log text is formed and that the shared preferences are one object, all below the test
// home. The path tests build their input from home(), so they hold wherever that folder lies.
// Notes are read back through CapturingLog. The preferences are fetched from several threads at
// once, then written through the shared object and read back through a separate one.
class LogTest : public TestHome {};

} // namespace

TEST_F(LogTest, PathShortensTheHomeFolder)
{
    const QString h = home();
    struct Case {
        QString in;
        QString out;
    };
    // Only the home folder itself, or the home folder followed by a slash, is shortened. The
    // "x/Applications" and ".old" rows start with the same characters but are siblings of it, and
    // the "/elsewhere" row has the home path in a place other than the start.
    const Case cases[] = {
        {h, QStringLiteral("~")},
        {h + QStringLiteral("/"), QStringLiteral("~/")},
        {h + QStringLiteral("/Applications"), QStringLiteral("~/Applications")},
        {h + QStringLiteral("/Applications/Umbels/Work.app"), QStringLiteral("~/Applications/Umbels/Work.app")},
        {h + QStringLiteral("x/Applications"), h + QStringLiteral("x/Applications")},
        {h + QStringLiteral(".old"), h + QStringLiteral(".old")},
        {QStringLiteral("/Applications/Umbel.app"), QStringLiteral("/Applications/Umbel.app")},
        {QStringLiteral("/elsewhere") + h, QStringLiteral("/elsewhere") + h},
        {QString(), QString()},
        {QStringLiteral("relative/path"), QStringLiteral("relative/path")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Log::path(c.in), c.out) << c.in.toStdString();
}

TEST_F(LogTest, PathFollowsTheCurrentHome)
{
    // The slash at the end of HOME must not swallow the one after "~". The folder that was home
    // until now is an ordinary path from here on and comes back unchanged.
    qputenv("HOME", "/home/someone/");
    EXPECT_EQ(Log::path(QStringLiteral("/home/someone/Applications")), QStringLiteral("~/Applications"));
    EXPECT_EQ(Log::path(home()), home());
}

TEST_F(LogTest, NoteWritesOneLiteralLine)
{
    CapturingLog log;
    // The percent signs must arrive as written, so the text may not be used as a format string. A
    // null string still gives a line, with the prefix alone.
    Log::note(QStringLiteral("copied 100% of %s to %n; done %%"));
    Log::note(QString());
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("Umbel: copied 100% of %s to %n; done %%"), QStringLiteral("Umbel: ")}));
}

TEST_F(LogTest, SharedSuiteIsOneObjectForEveryThread)
{
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock. The slots are read only after the joins.
    std::vector<Defaults *> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = SharedDefaults::suite(); });
    for (auto &thread : threads)
        thread.join();
    ASSERT_NE(seen.front(), nullptr);
    EXPECT_EQ(std::set<Defaults *>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen.front()->domain(), QStringLiteral("der.uzarudi.dazad.shared"));

    ASSERT_TRUE(SharedDefaults::suite()->setValue(QStringLiteral("updateCheckRequested"), true));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(".config/umbel/preferences/der.uzarudi.dazad.shared.plist"))));
    EXPECT_TRUE(Defaults(QStringLiteral("der.uzarudi.dazad.shared")).boolean(QStringLiteral("updateCheckRequested")));
}
