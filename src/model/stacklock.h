// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelock.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

/** The advisory lock on one stack bundle, kept in the lock folder outside the bundle, and the
 *  restart token beside it. Every form of a bundle's path (a symlink, another case or Unicode
 *  form of its name) maps to the same lock file. The lock is held until release() or the
 *  object's end, and the system drops it when the process ends. */
class StackLock final {
public:
    ~StackLock();
    StackLock(const StackLock &) = delete;
    StackLock &operator=(const StackLock &) = delete;

    /** The held lock, or nullptr at once when another open file holds it. Throws SystemError
     *  when the lock file cannot be opened or locked at all (an unusable lock folder). */
    static std::unique_ptr<StackLock> tryAcquire(const QString &bundle);
    /** Tries every 100 ms until `timeout` seconds have passed, without blocking the thread. */
    static QCoro::Task<std::unique_ptr<StackLock>> acquire(QString bundle, double timeout);
    /** Creates the restart token; true when the file was created. */
    static bool createToken(const QString &bundle);
    /** Deletes the restart token; errors (its absence) are ignored. */
    static void removeToken(const QString &bundle);
    static bool hasToken(const QString &bundle);
    /** The restart token's file, for a helper that removes it itself. */
    static QString tokenPath(const QString &bundle);
    /** <Application Support>/Umbel/Locks */
    static QString folder();
    /** The 64-hex-digit stem of the bundle's lock and token files. */
    static QString name(const QString &bundle);

    void release();
    bool isHeld() const { return m_lock.isHeld(); }
    QString bundle() const { return m_bundle; }

private:
    StackLock(FileLock lock, QString bundle);

    FileLock m_lock;
    QString m_bundle;
};
