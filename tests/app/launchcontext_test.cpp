// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launchcontext.h"
#include "app/launchflag.h"
#include "support/arguments.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <cstring>
#include <utmpx.h>

namespace {

// Checks how a start of the program is judged: which window a restore argument names, whether the
// start counts as a login launch, what is logged about that, and how long ago the graphical login
// was. The decision takes its facts as arguments, so those tests need neither a real login nor a
// clock. The last test covers the source of one such fact: it writes its own login records to a
// file and steers the lookup through DISPLAY and XDG_VTNR.
TEST(LaunchFlag, OnlyTheFirstRestoreArgumentNamesTheWindow)
{
    using Window = LaunchFlag::Window;
    const struct {
        QStringList arguments;
        std::optional<Window> window;
    } cases[] = {
        {args({"--quiet", "--restore=manager"}), Window::manager},
        {args({"--restore="}), std::nullopt},
        {args({"--restore=about"}), std::nullopt},
        {args({"--restore=editor", "--restore=manager"}), std::nullopt},
        {args({"--restore", "manager"}), std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchFlag::restoredWindow(c.arguments), c.window) << c.arguments.join(u' ').toStdString();
}

class LaunchContextTest : public TestHome {
protected:
    // The log is held in an optional so that capturing starts here, after the test home is set up,
    // and not already when the fixture is constructed.
    void SetUp() override
    {
        TestHome::SetUp();
        log.emplace();
    }
    std::optional<CapturingLog> log;
};

TEST_F(LaunchContextTest, DecidesALoginLaunch)
{
    const QString autostart = path(QStringLiteral("autostart.desktop"));
    // The temporary QFile creates the entry and closes it at the end of the statement, leaving an
    // empty file at that path.
    QFile(autostart).open(QIODevice::WriteOnly);
    // The facts are, in order: login item on, relaunched by the updater, path of the autostart
    // entry, seconds since the login. The rows also fix which fact wins: an updater relaunch beats
    // --login, and --login beats a login item that is off. With the login item on, a start from
    // the autostart entry counts even with --quiet; failing that, the timing decides, with 89 s
    // inside the limit and 90 s outside.
    const struct {
        const char *what;
        QStringList arguments;
        QString launchedFrom;
        LaunchContext::Facts facts;
        bool atLogin;
    } cases[] = {
        {"an updater relaunch never", args({"--login"}), {}, {true, true, {}, 10}, false},
        {"--login always", args({"--login"}), {}, {false, false, {}, std::nullopt}, true},
        {"login item off ignores the timing", {}, {}, {false, false, {}, 10}, false},
        {"login item off ignores the marker", {}, autostart, {false, false, autostart, std::nullopt}, false},
        {"89 s after the login", {}, {}, {true, false, autostart, 89}, true},
        {"90 s after the login", {}, {}, {true, false, autostart, 90}, false},
        {"no login record", {}, {}, {true, false, autostart, std::nullopt}, false},
        {"--quiet rules out the timing", args({"--quiet"}), {}, {true, false, autostart, 5}, false},
        {"--restore=manager rules out the timing", args({"--restore=manager"}), {}, {true, false, autostart, 5}, false},
        {"the autostart entry marks it", args({"--quiet"}), autostart, {true, false, autostart, std::nullopt}, true},
        {"another entry does not", {}, path(QStringLiteral("other.desktop")), {true, false, autostart, 500}, false},
    };
    for (const auto &c : cases) {
        LaunchRequest start;
        start.arguments = c.arguments;
        start.launchedDesktopFile = c.launchedFrom;
        EXPECT_EQ(LaunchContext::startedAtLogin(start, c.facts), c.atLogin) << c.what;
    }
}

TEST_F(LaunchContextTest, LogsWhatItLookedAtOnlyWithTheLoginItemOn)
{
    LaunchContext::startedAtLogin({}, {false, false, {}, 12});
    EXPECT_TRUE(log->lines().isEmpty());
    // Seconds are cut, not rounded, so 12.7 is logged as 12; an unknown login time is logged as
    // -1.
    LaunchContext::startedAtLogin({}, {true, false, {}, 12.7});
    LaunchContext::startedAtLogin({}, {true, false, {}, std::nullopt});
    EXPECT_EQ(log->lines(), QStringList({QStringLiteral("Umbel: launch check: login-item event false, console login 12 s ago"),
                                         QStringLiteral("Umbel: launch check: login-item event false, console login -1 s ago")}));
}

// Builds one login record. The braces zero the whole struct first, so the unused fields are
// defined and the short names end in zero bytes. The cast is there because tv_sec may be narrower
// than qint64.
utmpx record(short type, const char *line, qint64 time)
{
    utmpx r{};
    r.ut_type = type;
    std::strncpy(r.ut_line, line, sizeof r.ut_line);
    std::strncpy(r.ut_user, "someone", sizeof r.ut_user);
    r.ut_tv.tv_sec = static_cast<decltype(r.ut_tv.tv_sec)>(time);
    return r;
}

TEST_F(LaunchContextTest, TakesTheLatestGraphicalLoginFromTheRecords)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // With display :0 and terminal 2, two records qualify: ":0" from 4000 s ago and "tty2" from
    // 300 s ago. The later one wins, so 300 is expected, although three records that do not
    // qualify are newer.
    const utmpx records[] = {
        record(USER_PROCESS, ":0", now - 4000),
        record(USER_PROCESS, "pts/3", now - 10),   // a terminal, not the graphical session
        record(DEAD_PROCESS, ":0", now - 20),      // a session that ended
        record(USER_PROCESS, "tty2", now - 300),   // the session's virtual terminal
        record(USER_PROCESS, ":1", now - 30),      // another display
    };
    const QString file = path(QStringLiteral("utmp"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is nothing but the structs one after another, the layout the system's own utmp file
    // has on Linux.
    out.write(reinterpret_cast<const char *>(records), sizeof records);
    out.close();

    const QByteArray display = qgetenv("DISPLAY");
    // Runs on every way out, also when an ASSERT returns early, so the made-up display does not
    // reach the tests that follow.
    const auto restore = qScopeGuard([&] {
        qputenv("DISPLAY", display);
        qunsetenv("XDG_VTNR");
    });
    qputenv("DISPLAY", ":0.0");
    qputenv("XDG_VTNR", "2");
    const auto since = LaunchContext::secondsSinceGraphicalLogin(file);
    ASSERT_TRUE(since);
    // The tolerance leaves room for the time that passes between taking `now` and the lookup.
    EXPECT_NEAR(*since, 300, 60);

    qunsetenv("XDG_VTNR");
    // Without XDG_VTNR only the display can match. ":1.12" loses its screen number and becomes
    // ":1", the record from 30 s ago.
    qputenv("DISPLAY", ":1.12");
    const auto onOtherDisplay = LaunchContext::secondsSinceGraphicalLogin(file);
    ASSERT_TRUE(onOtherDisplay) << "the screen number is not part of the display's line";
    EXPECT_NEAR(*onOtherDisplay, 30, 60);
    // Only a trailing screen number goes: the dots of a host name stay.
    for (const char *display : {":5", "10.0.0.1:0", ":1.", ":1.x"}) {
        qputenv("DISPLAY", display);
        EXPECT_EQ(LaunchContext::secondsSinceGraphicalLogin(file), std::nullopt) << display;
    }
    EXPECT_EQ(LaunchContext::secondsSinceGraphicalLogin(path(QStringLiteral("missing"))), std::nullopt);
}

} // namespace
