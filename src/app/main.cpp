// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/applicationstart.h"
#include "app/commandline.h"
#include "app/commandlinetools.h"
#include "model/stacklock.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Writes by size, not up to a terminating zero, and flushes both streams before ending the
// process. std::exit() runs no destructors of local variables in main(), only those of static
// objects, which is why the edit tool's lock is static.
[[noreturn]] void finish(const ToolOutcome &outcome)
{
    std::fwrite(outcome.out.constData(), 1, size_t(outcome.out.size()), stdout);
    std::fwrite(outcome.err.constData(), 1, size_t(outcome.err.size()), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(outcome.exitCode);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine(arguments);

    // The tool cases need no break, as finish() doesn't return. Only the application role gets
    // past the switch.
    switch (commandLine.role()) {
    case CommandLine::Role::createTool:
        finish(CommandLineTools::createStack(commandLine));
    case CommandLine::Role::editTool: {
        // Held until the process ends, so no other process writes the bundle meanwhile.
        static std::unique_ptr<StackLock> lock;
        finish(CommandLineTools::editStack(commandLine, lock));
    }
    case CommandLine::Role::application:
        break;
    }
    return ApplicationStart::run(argc, argv, commandLine);
}
