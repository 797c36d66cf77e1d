// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/** A helper tool's tie to the Umbel process that started it. Helpers work inside a bundle
 *  writer's staging folder; once the writer is killed, the next writer removes that folder,
 *  and a helper still writing there would race the removal and leave part of it behind. */
namespace ToolParent {
/** The environment variable that carries the starting process's id to the tool. */
inline constexpr char variable[] = "UMBEL_TOOL_PARENT";
/** "UMBEL_TOOL_PARENT=<this process's id>", for the environment of a tool about to start. */
QByteArray environmentEntry();
/** Called first by a helper: when the variable names its parent, this process is killed as
 *  soon as that parent ends, and ends at once (exit status 1) when the parent is already
 *  gone. A tool started without the variable, from a shell say, is left alone. */
void endWithParent();
} // namespace ToolParent
