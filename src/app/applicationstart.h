// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CommandLine;

/** The application role of the entry routine: one running process per bundle, a later start
 *  handing its request to it. */
namespace ApplicationStart {
/** Runs the application until it quits; answers the process's exit code. */
int run(int &argc, char **argv, const CommandLine &commandLine);
} // namespace ApplicationStart
