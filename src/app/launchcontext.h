// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"

#include <QString>
#include <QStringList>

#include <optional>

/** Whether this process counts as started at login. */
namespace LaunchContext {

/** What the answer rests on besides the start's own request. */
struct Facts {
    /** The stack's login item is enabled. */
    bool loginItemOn = false;
    /** The process was started by the updater's relaunch. */
    bool updaterRelaunch = false;
    /** The autostart entry of the login item; a start from it is the login-item marker. */
    QString autostartEntry;
    /** Seconds since the graphical login, or nothing when unknown. */
    std::optional<double> secondsSinceLogin;
};

/** A login launch: never an updater relaunch; always with "--login"; otherwise only with the
 *  login item on, when the autostart entry started the process or, without "--quiet" or a
 *  window to restore, the graphical login lies less than 90 s back. Logs what it looked at
 *  when the login item is on. */
bool startedAtLogin(const LaunchRequest &start, const Facts &facts);

/** Seconds from the latest graphical login until now, from the system's login records: the
 *  user-process records whose line is this session's X display (DISPLAY without its screen
 *  number, e.g. ":0"), its virtual terminal ("tty" + XDG_VTNR) or "console". */
std::optional<double> secondsSinceGraphicalLogin(const QString &recordsFile = {});

} // namespace LaunchContext
