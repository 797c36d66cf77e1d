// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockclick.h"
#include "platform/defaults.h"
#include "support/testhome.h"

#include <QFile>
#include <QProcess>

namespace {

// Starts real processes under chosen names and checks that a launch request counts as coming from
// the dock when its sender's process name is a known one or one listed in the defaults.
class DockClickTest : public TestHome {
protected:
    /** A process with that name, as a dock or launcher would have. */
    qint64 startNamed(const QString &name)
    {
        const QString program = path(name);
        // The process takes its name from the executable file, so a copy of sleep under another
        // name is enough.
        if (!QFile::copy(QStringLiteral("/bin/sleep"), program))
            return 0;
        auto &process = processes.emplace_back(std::make_unique<QProcess>());
        process->start(program, {QStringLiteral("30")});
        // Zero stands for failure, which the test's assertion on the three ids catches.
        return process->waitForStarted() ? process->processId() : 0;
    }
    void TearDown() override
    {
        for (auto &process : processes) {
            process->kill();
            // Waiting after the kill lets each process end before the base class tears down.
            process->waitForFinished();
        }
        TestHome::TearDown();
    }

    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(DockClickTest, TheSenderCountsAsTheDockByItsProcessName)
{
    Defaults dock(QStringLiteral("com.apple.dock"));
    // "mydock" counts through this setting, while "plank" is accepted without being listed.
    ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-dock-processes"), QStringList{QStringLiteral("mydock")}));
    const qint64 plank = startNamed(QStringLiteral("plank"));
    const qint64 named = startNamed(QStringLiteral("mydock"));
    const qint64 launcher = startNamed(QStringLiteral("launcher"));
    ASSERT_TRUE(plank && named && launcher);

    const struct {
        std::optional<qint64> sender;
        std::optional<QString> name;
        bool isDock;
    } cases[] = {
        {plank, QStringLiteral("plank"), true},
        {named, QStringLiteral("mydock"), true},
        {launcher, QStringLiteral("launcher"), false},
        {std::nullopt, std::nullopt, false},
        {0, std::nullopt, false},
    };
    // A missing sender and process id 0 both give no name, and so no dock.
    for (const auto &c : cases) {
        LaunchRequest request;
        request.kind = LaunchRequest::Kind::activate;
        request.senderPid = c.sender;
        EXPECT_EQ(DockClick::senderName(request), c.name);
        EXPECT_EQ(DockClick::senderIsDock(request), c.isDock) << c.name.value_or(QStringLiteral("none")).toStdString();
    }
}

} // namespace
