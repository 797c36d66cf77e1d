// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandlinetools.h"

#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "platform/error.h"

namespace CommandLineTools {

ToolOutcome createStack(const CommandLine &commandLine)
{
    try {
        const QString name = commandLine.opt(QStringLiteral("--new-stack")).value_or(QString());
        const QString color = commandLine.opt(QStringLiteral("--color")).value_or(StackIdentity::defaultColor);
        return ToolOutcome::success(StackCloner::create({name, color}));
    } catch (const ToolOutcome &usage) {
        return usage;
    } catch (const Error &error) {
        return ToolOutcome::failure(1, error.description());
    } catch (const std::exception &error) {
        return ToolOutcome::failure(1, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace CommandLineTools
