// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launchcontext.h"

#include "app/launchflag.h"
#include "platform/log.h"
#include "platform/loginrecords.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

// In seconds, and the comparison is strict: 89 s after the login counts as recent, 90 s does not.
constexpr double loginWindow = 90;

// Compares canonical paths, so a symlink and its target are the same file. canonicalFilePath() is
// empty for a file that doesn't exist; without the check for that, two different missing files
// would compare equal.
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

/** The display without its screen number (":0.1" is ":0"), as the login records name it.
 *  Plain string work: a regular expression here was the only one of a start, and compiling it
 *  kept the expression engine's pages in every idle stack. */
QString withoutScreenNumber(QString display)
{
    // Only an all-digit tail is a screen number: ":0.1" becomes ":0", while "host.lan:0" stays
    // whole because its tail is "lan:0". `screen` points into `display`, so the truncation has to
    // come after its last use.
    const qsizetype dot = display.lastIndexOf(u'.');
    const QStringView screen = QStringView(display).mid(dot + 1);
    if (dot >= 0 && !screen.isEmpty() && std::all_of(screen.begin(), screen.end(), [](QChar c) { return c.isDigit(); }))
        display.truncate(dot);
    return display;
}

// The line names to look for in the login records. DISPLAY=":0.1" with XDG_VTNR="2" gives
// "console", ":0" and "tty2"; an unset variable adds nothing.
QStringList graphicalLines()
{
    QStringList lines{QStringLiteral("console")};
    const QString display = withoutScreenNumber(qEnvironmentVariable("DISPLAY"));
    if (!display.isEmpty())
        lines.append(display);
    const QString terminal = qEnvironmentVariable("XDG_VTNR");
    if (!terminal.isEmpty())
        lines.append(QStringLiteral("tty") + terminal);
    return lines;
}

} // namespace

bool LaunchContext::startedAtLogin(const LaunchRequest &start, const Facts &facts)
{
    // Has to come before the "--login" test, since a relaunch by the updater is no login launch
    // even when it carries that flag.
    if (facts.updaterRelaunch)
        return false;
    if (start.arguments.contains(LaunchFlag::login))
        return true;
    if (!facts.loginItemOn)
        return false;

    const bool loginItemEvent = sameFile(start.launchedDesktopFile, facts.autostartEntry);
    const auto since = facts.secondsSinceLogin;
    // The time since login is only a guess at the cause, so a start with "--quiet" or a window to
    // restore is left out of it. Such a start can still count through the autostart entry. An
    // unknown login time is never recent.
    const bool recent = !start.arguments.contains(LaunchFlag::quiet) && !LaunchFlag::restoredWindow(start.arguments)
                        && since && *since < loginWindow;
    // -1 in the log stands for an unknown login time.
    Log::note(QStringLiteral("launch check: login-item event ") + (loginItemEvent ? QStringLiteral("true") : QStringLiteral("false"))
              + QStringLiteral(", console login ") + QString::number(since ? qint64(*since) : -1) + QStringLiteral(" s ago"));
    return loginItemEvent || recent;
}

std::optional<double> LaunchContext::secondsSinceGraphicalLogin(const QString &recordsFile)
{
    const auto login = LoginRecords::latestLogin(graphicalLines(), recordsFile);
    // No matching record means unknown, not zero: 0 would make startedAtLogin() take the start for
    // a recent login.
    if (!login)
        return std::nullopt;
    return double(QDateTime::currentSecsSinceEpoch() - *login);
}
