// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "platform/error.h"
#include "platform/printabletext.h"

namespace {
// Turns the process's arguments into a role and option values, and shapes what a tool prints.
// opt() throws a ToolOutcome when a value is missing and guarded() catches it around the tool's
// body, so a usage mistake comes back to the caller as an ordinary outcome, like success or
// failure.
const QString newStackOption = QStringLiteral("--new-stack");
const QString editStackOption = QStringLiteral("--edit-stack");
} // namespace

ToolOutcome ToolOutcome::success(const QString &path)
{
    return {0, PrintableText::escaped(path).toUtf8() + '\n', {}};
}

ToolOutcome ToolOutcome::failure(int exitCode, const QString &message)
{
    return {exitCode, {}, PrintableText::escaped(message, true).toUtf8() + '\n'};
}

ToolOutcome ToolOutcome::guarded(const std::function<ToolOutcome()> &body)
{
    try {
        return body();
    } catch (const ToolOutcome &usage) {
        return usage;
    } catch (const Error &error) {
        return failure(1, error.description());
    } catch (const std::exception &error) {
        return failure(1, QString::fromLocal8Bit(error.what()));
    }
}

CommandLine::CommandLine(QStringList arguments)
    : m_arguments(std::move(arguments))
{
}

CommandLine::Role CommandLine::role() const
{
    // With both options given, creating wins; usage() tests the same option first, so its text
    // fits the role.
    if (has(newStackOption))
        return Role::createTool;
    if (has(editStackOption))
        return Role::editTool;
    return Role::application;
}

bool CommandLine::has(const QString &option) const
{
    return m_arguments.contains(option);
}

std::optional<QString> CommandLine::opt(const QString &option) const
{
    const qsizetype index = m_arguments.indexOf(option);
    if (index < 0)
        return std::nullopt;
    // The bound is tested before at() reads the next argument. In `--name --color #112233`,
    // opt("--name") finds "--color" there and throws.
    if (index + 1 < m_arguments.size() && !m_arguments.at(index + 1).startsWith(QStringLiteral("--")))
        return m_arguments.at(index + 1);
    throw ToolOutcome{1, {}, option.toUtf8() + " needs a value.\n" + usage()};
}

QByteArray CommandLine::usage() const
{
    if (has(newStackOption))
        return "Usage: Umbel --new-stack <name> [--color <#RRGGBB>]\n";
    return "Usage: Umbel --edit-stack <path> [--name <name>] [--color <#RRGGBB>]\n";
}
