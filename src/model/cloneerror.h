// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <QString>

#include <memory>

class StackLock;

/** The error of every stack-bundle operation; description() is the message the user reads. */
class CloneError final : public Error {
public:
    enum class Kind {
        alreadyExists,
        tool,
        icon,
        deletedIconKept,
        renamedOnly,
        invalidName,
        reservedName,
        plist,
        notOurBundle,
        notOpenedYet,
        changedSinceSigned,
    };

    static CloneError alreadyExists(const QString &name);
    static CloneError tool(const QString &step, const QString &detail);
    static CloneError icon(const QString &detail);
    static CloneError deletedIconKept(const QString &name);
    static CloneError renamedOnly(const QString &newLocation, const QString &reason, std::shared_ptr<StackLock> lock);
    static CloneError invalidName();
    static CloneError reservedName();
    static CloneError plist();
    static CloneError notOurBundle();
    static CloneError notOpenedYet();
    /** The bundle stacks would be made from no longer matches its signature. */
    static CloneError changedSinceSigned();

    Kind kind() const { return m_kind; }
    /** The stack's name (alreadyExists, deletedIconKept). */
    QString name() const { return m_first; }
    /** The step that failed (tool). */
    QString step() const { return m_first; }
    /** What went wrong (tool: the second payload; icon: the only one). */
    QString detail() const { return m_kind == Kind::icon ? m_first : m_second; }
    /** Where the renamed bundle is now (renamedOnly). */
    QString newLocation() const { return m_first; }
    /** Why the rest of the edit failed (renamedOnly). */
    QString reason() const { return m_second; }
    /** The lock a renamedOnly error hands to its caller. */
    std::shared_ptr<StackLock> lock() const { return m_lock; }
    QString description() const override;

private:
    CloneError(Kind kind, QString first = {}, QString second = {}, std::shared_ptr<StackLock> lock = {});

    Kind m_kind;
    QString m_first;
    QString m_second;
    std::shared_ptr<StackLock> m_lock;
};
