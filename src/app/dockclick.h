// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

/** Whether the request being handled comes from a click on the stack in the Dock. */
namespace DockClick {

/** The name (as in /proc/<pid>/comm) of the process that asked over the bus; nothing for a
 *  request without a sender or a sender that is gone. */
std::optional<QString> senderName(const LaunchRequest &request);
/** The sender is one of the Dock's processes: a dock the program knows, or a process named
 *  in the Dock's preferences. */
bool senderIsDock(const LaunchRequest &request);
/** Where the pointer was when the request was made: the point it carries, else the pointer
 *  now (the request is handled right after the click). In the program's plane. */
QPointF pointer(const LaunchRequest &request);
/** Where the panel stands for the request: beside the launcher's icon as the dock tells it
 *  (the dock's edge is taken then too), else the pointer. */
QPointF anchor(const LaunchRequest &request);
/** A Dock click: the Dock asked, or, whoever asked, the pointer lies in the Dock's strip.
 *  Logs what it found. */
bool isCurrentEvent(const LaunchRequest &request);

/** The process names of the docks the program knows without being told. */
QStringList knownDocks();

} // namespace DockClick
