// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** A session bus of this test process's own, so that a fake dock's well-known name is seen by
 *  no test running beside it. Qt connects to the session bus once per process, so the bus is
 *  started at the first call and kept until the process ends; the bus daemon ends with it. */
namespace PrivateSessionBus {
/** Starts the bus unless it runs and points DBUS_SESSION_BUS_ADDRESS at it. Call it before
 *  anything in the process uses the session bus. Its address; empty when it did not start. */
QString address();
} // namespace PrivateSessionBus
