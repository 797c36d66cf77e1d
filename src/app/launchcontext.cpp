// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launchcontext.h"

#include "app/launchflag.h"
#include "platform/log.h"
#include "platform/loginrecords.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr double loginWindow = 90;

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

QStringList graphicalLines()
{
    QStringList lines{QStringLiteral("console")};
    static const QRegularExpression screenNumber(QStringLiteral("\\.\\d+$"));
    const QString display = qEnvironmentVariable("DISPLAY").remove(screenNumber);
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
    if (facts.updaterRelaunch)
        return false;
    if (start.arguments.contains(LaunchFlag::login))
        return true;
    if (!facts.loginItemOn)
        return false;

    const bool loginItemEvent = sameFile(start.launchedDesktopFile, facts.autostartEntry);
    const auto since = facts.secondsSinceLogin;
    const bool recent = !start.arguments.contains(LaunchFlag::quiet) && !LaunchFlag::restoredWindow(start.arguments)
                        && since && *since < loginWindow;
    Log::note(QStringLiteral("launch check: login-item event ") + (loginItemEvent ? QStringLiteral("true") : QStringLiteral("false"))
              + QStringLiteral(", console login ") + QString::number(since ? qint64(*since) : -1) + QStringLiteral(" s ago"));
    return loginItemEvent || recent;
}

std::optional<double> LaunchContext::secondsSinceGraphicalLogin(const QString &recordsFile)
{
    const auto login = LoginRecords::latestLogin(graphicalLines(), recordsFile);
    if (!login)
        return std::nullopt;
    return double(QDateTime::currentSecsSinceEpoch() - *login);
}
