// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"

#include <QString>
#include <QStringList>

/** A later start of a bundle hands its request to the bundle's running process (the
 *  InstanceChannel primary) and ends. Plain system calls, no application object, bounded
 *  waits: a start that finds its bundle running is done within milliseconds. */
namespace InstanceForwarder {

/** Whether a forward waits for a primary that exists but is not listening yet: for a start
 *  that was refused the claim a moment after it found no socket. */
enum class Wait { no, forListener };

/** The request of this process's start: `arguments` as given (without the program); as paths,
 *  those arguments that name existing files or folders (relative to the working folder, or
 *  file: URIs), made absolute, options ("-…") excepted; kind open when there are paths, else
 *  launch; GIO_LAUNCHED_DESKTOP_FILE; XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID; and the
 *  pointer when the display tells it at once. */
LaunchRequest startRequest(const QStringList &arguments);

/** Sends `request` (InstanceMessage) to the primary of the bundle and waits up to 2 s for its
 *  acknowledgement; true when it came. False at once when nobody listens, unless `wait`
 *  asks to retry for up to 2 s. A socket file or a listener of another user is refused
 *  without sending, as is a request too large for one message (logged). */
bool forward(const QString &bundlePath, const LaunchRequest &request, Wait wait = Wait::no);

} // namespace InstanceForwarder
