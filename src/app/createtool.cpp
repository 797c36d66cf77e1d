// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandlinetools.h"

#include "bundles/stackcloner.h"
#include "model/stackidentity.h"

namespace CommandLineTools {

// Creates a stack without a window: an absent --new-stack gives an empty name, an absent --color
// the default one, and guarded() turns thrown errors into the outcome.
ToolOutcome createStack(const CommandLine &commandLine)
{
    return ToolOutcome::guarded([&]() -> ToolOutcome {
        const QString name = commandLine.opt(QStringLiteral("--new-stack")).value_or(QString());
        const QString color = commandLine.opt(QStringLiteral("--color")).value_or(StackIdentity::defaultColor);
        return ToolOutcome::success(StackCloner::create({name, color}));
    });
}

} // namespace CommandLineTools
