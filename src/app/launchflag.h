// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <optional>

/** The launch flags one Umbel process passes to the next it starts. */
namespace LaunchFlag {

/** The windows a launch can bring back. */
enum class Window { manager };

inline const QString quiet = QStringLiteral("--quiet");
inline const QString login = QStringLiteral("--login");
inline const QString refreshDockName = QStringLiteral("--refresh-dock-name");
inline const QString restorePrefix = QStringLiteral("--restore=");
/** Added by the bus when it starts the program for a dock: the dock's call follows and is
 *  the event to answer, not the start itself. */
inline const QString busActivated = QStringLiteral("--gapplication-service");

/** The window named by the first "--restore=" argument; nothing when there is none or it
 *  names no restorable window. */
std::optional<Window> restoredWindow(const QStringList &arguments);

} // namespace LaunchFlag
