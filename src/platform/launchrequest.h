// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/** One request to the running application: its own start, a later start of the same bundle
 *  forwarded to it, or a call of a dock or launcher over the session bus. Handled on the main
 *  thread while it is current (see LaunchContext, DockClick). */
struct LaunchRequest {
    enum class Kind {
        /** The program was started (this process, or a later process that forwarded). */
        launch,
        /** Activate over the bus: a click on the stack's launcher. */
        activate,
        /** Files handed over: dropped on the launcher, or named on a forwarded command line. */
        open,
        /** A quicklist action chosen in a dock. */
        action,
    };

    Kind kind = Kind::launch;
    /** The command-line arguments of the start (without the program), for launch requests. */
    QStringList arguments;
    /** Local paths handed over, for open requests, and "application://<id>" URIs of desktop
     *  entries as they came. */
    QStringList paths;
    /** The action's name and its parameter, for action requests. */
    QString action;
    QVariant actionParameter;
    /** Where the pointer was when the request was made, in the display's device pixels
     *  (origin top-left); nothing when the requester could not tell. */
    std::optional<QPointF> devicePointer;
    /** The process that asked over the bus; nothing for a start through Exec or a socket. */
    std::optional<qint64> senderPid;
    /** GIO_LAUNCHED_DESKTOP_FILE of the started process: the desktop entry it was launched
     *  from; empty when none. */
    QString launchedDesktopFile;
    /** The startup-notification id or activation token the launcher handed over; empty when
     *  none. */
    QString activationToken;

    bool operator==(const LaunchRequest &) const = default;
};
