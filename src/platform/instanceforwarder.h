// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"
#include "platform/pointerprobe.h"

#include <QString>
#include <QStringList>

#include <chrono>

/** A later start of a bundle hands its request to the bundle's running process (the
 *  InstanceChannel primary) and ends. Plain system calls, no application object, bounded
 *  waits: a start that finds its bundle running is done within milliseconds. */
namespace InstanceForwarder {

/** How long a start waits for the display to tell where the pointer is. A display answers
 *  within a millisecond; a stuck one must not use up the 100 ms a second start may take
 *  before it is gone (about 30 of them go to loading the program). */
inline constexpr std::chrono::milliseconds pointerBudget{40};

/** Whether a forward waits for a primary that exists but is not listening yet: for a start
 *  that was refused the claim a moment after it found no socket. */
enum class Wait { no, forListener };

/** The request of this process's start: `arguments` as given (without the program); as paths,
 *  those arguments that name existing files or folders (relative to the working folder, or
 *  file: URIs), made absolute, options ("-…") excepted; kind open when there are paths, else
 *  launch; GIO_LAUNCHED_DESKTOP_FILE; XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID; and the
 *  pointer when the display tells it at once. */
LaunchRequest startRequest(const QStringList &arguments);
/** The same with the pointer as `pointer` answers, for a start that asked the display early
 *  and went on meanwhile. */
LaunchRequest startRequest(const QStringList &arguments, PointerProbe &pointer);

/** Whether the bundle's primary may be listening: its socket exists. Costs one file status,
 *  so a start that finds none need not wait for anything a forward would carry. */
bool mayBeListening(const QString &bundlePath);

/** Sends `request` (InstanceMessage) to the primary of the bundle and waits up to 2 s for its
 *  acknowledgement; true when it came. False at once when nobody listens, unless `wait`
 *  asks to retry for up to 2 s. A socket file or a listener of another user is refused
 *  without sending, as is a request too large for one message (logged). */
bool forward(const QString &bundlePath, const LaunchRequest &request, Wait wait = Wait::no);

} // namespace InstanceForwarder
