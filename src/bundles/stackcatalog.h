// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/shownapp.h"
#include "model/stackidentity.h"
#include "model/stackinfo.h"
#include "platform/runningapplication.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class RunningAppsWatcher;
class StackLock;

/** Every stack on the machine, as the manager shows them, and the operations on one: create,
 *  open, edit, delete. Editing or deleting a stack that may run in another process takes its
 *  bundle lock, checks that the bundle is still the one listed, quits the stack (politely,
 *  then by force) and starts it again quietly afterwards when it ran. Every assignment of an
 *  observable property emits its change signal, also when the value did not change. Main
 *  thread only; the catalog must outlive the operations it runs. */
class StackCatalog final : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    /** Empty; reads nothing until reload(). */
    explicit StackCatalog(QObject *parent = nullptr);
    ~StackCatalog() override;
    Q_DISABLE_COPY_MOVE(StackCatalog)

    /** The base app and this program's own bundle first, then the stacks by lower-cased name. */
    const QList<StackInfo> &stacks() const { return m_stacks; }
    /** Canonical locations of every application pinned in the Dock. */
    const QSet<QString> &pinned() const { return m_pinned; }
    /** Canonical locations of the bundles whose Dock tile still shows an older name. */
    const QSet<QString> &renamePending() const { return m_renamePending; }
    /** Canonical bundle paths of every running application. */
    const QSet<QString> &running() const { return m_running; }
    /** What the catalog is busy with. */
    struct Operation {
        enum class Kind { creating, editing, deleting };
        Kind kind;
        /** The stack's new name when creating or editing, its listed name when deleting. */
        QString name;
    };
    /** The creation, edit or deletion in progress; nothing when there is none. */
    const std::optional<Operation> &operation() const { return m_operation; }
    bool isBusy() const { return m_operation.has_value(); }

    /** Called just before this program's own bundle goes to the Trash. */
    void setBeforeSelfDelete(Action action) { m_beforeSelfDelete = std::move(action); }
    /** Called when moving this program's own bundle to the Trash failed. */
    void setAfterFailedSelfDelete(Action action) { m_afterFailedSelfDelete = std::move(action); }

    /** Rebuilds every list from the disk, the Dock and the running applications. */
    void reload();
    /** Follows running applications, reloading when a stack starts or quits (once a creation,
     *  an edit or a deletion has ended, while one runs); nothing while already following. */
    void startObserving();
    /** Stops following; the manager does so when it closes. */
    void stopObserving();
    bool isObserving() const { return m_runningWatcher != nullptr; }

    /** Makes a new stack as StackCloner::create() does and answers its path; the bundle is
     *  written on the bundle work queue while the event loop runs, and the catalog is busy
     *  until it is. Throws like edit(); reading the list again is left to the caller, who may
     *  pin or start the new stack first. */
    QCoro::Task<QString> create(StackIdentity identity);
    /** Starts the stack unless it runs; a failure is logged. */
    void open(const StackInfo &info);
    /** Gives the stack a new name and colour. The bundle is rewritten on the bundle work queue
     *  while the event loop runs, and the catalog is busy until the edit ends. Throws
     *  CloneError (or the writer's error), whose description is for the user; the list is
     *  fresh afterwards. */
    QCoro::Task<> edit(StackInfo info, StackIdentity identity);
    /** Moves the stack to the Trash and, when asked and pinned, removes its Dock tile; the base
     *  app is never deleted. Throws like edit(). Deleting this program's own bundle keeps its
     *  lock until the process ends and asks the application to quit. */
    QCoro::Task<> deleteStack(StackInfo info, bool removeFromDock);

    /** The icons of the apps the stack's icon shows, for the editor's preview. */
    QList<QImage> previewIcons(const StackInfo &info) const;
    /** The apps a stack's icon shows: the first four of `paths` at which something exists,
     *  with their modification dates. */
    static QList<ShownApp> shownApps(const QStringList &paths);

Q_SIGNALS:
    void stacksChanged();
    void pinnedChanged();
    void renamePendingChanged();
    void runningChanged();
    void isBusyChanged();
    /** An edit renamed the stack listed at `from`; emitted before the list is read afresh, so
     *  whatever shows the stack can follow it to `to`. */
    void stackMoved(const QString &from, const QString &to);

private:
    class BusyScope;

    void setOperation(std::optional<Operation> operation);
    void moved(const QString &from, const QString &to);
    void runningAppsChanged(const QSet<QString> &now);
    void reloadWhenIdle();
    QCoro::Task<std::unique_ptr<StackLock>> takeOver(StackInfo info);
    QCoro::Task<> quit(RunningApplication app);
    void launch(const QString &bundle, const QStringList &arguments);
    void launchQuietly(const QString &bundle, bool refreshDockName);

    QList<StackInfo> m_stacks;
    QSet<QString> m_pinned;
    QSet<QString> m_renamePending;
    QSet<QString> m_running;
    std::optional<Operation> m_operation;
    /** Running applications changed while an operation ran. */
    bool m_reloadWhenIdle = false;
    Action m_beforeSelfDelete;
    Action m_afterFailedSelfDelete;
    std::unique_ptr<RunningAppsWatcher> m_runningWatcher;
    QSet<QString> m_lastRunning;
    std::unique_ptr<StackLock> m_selfDeleteLock;
};
