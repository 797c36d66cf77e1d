// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/** What a command-line tool wrote and the code it ends the process with. */
struct ToolOutcome {
    int exitCode = 0;
    QByteArray out;
    QByteArray err;

    static ToolOutcome success(const QString &path);
    static ToolOutcome failure(int exitCode, const QString &message);
    /** Runs a tool's body; a usage outcome it throws is returned as it is, any other error
     *  becomes its message and exit code 1. */
    static ToolOutcome guarded(const std::function<ToolOutcome()> &body);
};

/** The process's arguments and the vocabulary every Umbel process shares. An option counts
 *  when an argument equals it exactly; its value is the argument after its first occurrence. */
class CommandLine final {
public:
    enum class Role { createTool, editTool, application };

    /** The arguments without the program's own path. */
    explicit CommandLine(QStringList arguments);

    Role role() const;
    bool has(const QString &option) const;
    /** The option's value, or nothing when it is absent. A missing or "--"-led value throws
     *  the tool's usage outcome (exit 1). */
    std::optional<QString> opt(const QString &option) const;
    /** The usage text of the tool being run, with its line feed. */
    QByteArray usage() const;
    const QStringList &arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
};
