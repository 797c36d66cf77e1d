// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commandline.h"

#include <memory>

class StackLock;

/** The two tools that create and edit a stack without any window. */
namespace CommandLineTools {
/** `--new-stack <name> [--color <#RRGGBB>]` */
ToolOutcome createStack(const CommandLine &commandLine);
/** `--edit-stack <path> [--name <name>] [--color <#RRGGBB>]`; the bundle lock it takes is
 *  handed back in `heldLock` so it lasts until the process exits. */
ToolOutcome editStack(const CommandLine &commandLine, std::unique_ptr<StackLock> &heldLock);
} // namespace CommandLineTools
