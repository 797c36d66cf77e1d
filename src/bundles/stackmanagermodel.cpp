// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackmanagermodel.h"

#include "bundles/stackcatalog.h"
#include "model/stackidentity.h"
#include "platform/error.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QPointer>

namespace {
/** Installers and the Trash touch several files per stack: their changes are taken together. */
constexpr int diskSettleMs = 250;
} // namespace

// Three catalog signals go straight out as rowsChanged(), because rows() rebuilds its list from
// the catalog and nothing here needs updating first. Changes to the stack list and the busy state
// pass through slots, which adjust the pending deletion, the watched folders and the postponed
// reload before they signal.
StackManagerModel::StackManagerModel(StackCatalog &catalog, QObject *parent)
    : QObject(parent)
    , m_catalog(catalog)
{
    for (const auto signal : {&StackCatalog::pinnedChanged, &StackCatalog::renamePendingChanged,
                              &StackCatalog::runningChanged})
        connect(&m_catalog, signal, this, &StackManagerModel::rowsChanged);
    connect(&m_catalog, &StackCatalog::stacksChanged, this, &StackManagerModel::stacksChanged);
    connect(&m_catalog, &StackCatalog::isBusyChanged, this, &StackManagerModel::busyChangedInCatalog);
    connect(&m_catalog, &StackCatalog::stackMoved, this, &StackManagerModel::rowMoved);
    m_diskSettled.setSingleShot(true);
    m_diskSettled.setInterval(diskSettleMs);
    connect(&m_diskSettled, &QTimer::timeout, this, &StackManagerModel::reloadFromDisk);
    connect(&m_disk, &QFileSystemWatcher::directoryChanged, this, &StackManagerModel::diskChanged);
}

// Nothing is cached: each call combines the listed stacks with the pinned, rename-pending and
// running state of that moment, so a view must ask again after rowsChanged().
QList<ManagerRow> StackManagerModel::rows() const
{
    QList<ManagerRow> rows;
    for (const StackInfo &info : m_catalog.stacks())
        rows.append(ManagerRow::of(info, m_catalog.pinned(), m_catalog.renamePending(), m_catalog.running()));
    return rows;
}

bool StackManagerModel::isBusy() const
{
    return m_catalog.isBusy();
}

QString StackManagerModel::busyText() const
{
    const std::optional<StackCatalog::Operation> &operation = m_catalog.operation();
    if (!operation)
        return {};
    const QString quoted = QStringLiteral("\u201C") + operation->name + QStringLiteral("\u201D\u2026");
    switch (operation->kind) {
    case StackCatalog::Operation::Kind::creating:
        return QStringLiteral("Making ") + quoted;
    case StackCatalog::Operation::Kind::editing:
        return QStringLiteral("Saving ") + quoted;
    case StackCatalog::Operation::Kind::deleting:
        // Deletion leaves the switch for the return below, so the function also returns a text
        // after the switch.
        break;
    }
    return QStringLiteral("Deleting ") + quoted;
}

std::optional<DeleteConfirmation> StackManagerModel::confirmation() const
{
    if (!m_pendingDelete)
        return std::nullopt;
    // Whether the stack is pinned is looked up now, not when the deletion was requested, so the
    // question follows a change in the Dock.
    return DeleteConfirmation::of(m_pendingDelete->identity.name, m_catalog.pinned().contains(m_pendingDelete->path));
}

void StackManagerModel::shown()
{
    if (!m_catalog.isBusy())
        m_catalog.reload();
    // Observing starts even when the reload was skipped; stacksChanged() renews the folder watches
    // only while it is on.
    m_catalog.startObserving();
    watchListedBundles();
}

void StackManagerModel::activated()
{
    if (!m_catalog.isBusy())
        m_catalog.reload();
}

void StackManagerModel::closed()
{
    m_catalog.stopObserving();
    if (const QStringList watched = m_disk.directories(); !watched.isEmpty())
        m_disk.removePaths(watched);
    // Stopping the timer and clearing the flag drops a reload that was already due, so a change
    // seen just before closing does not read the list afterwards.
    m_diskSettled.stop();
    m_reloadWhenIdle = false;
}

void StackManagerModel::open(const QString &path)
{
    if (const std::optional<StackInfo> info = listed(path))
        m_catalog.open(*info);
}

void StackManagerModel::requestDelete(const QString &path)
{
    if (m_catalog.isBusy())
        return;
    const std::optional<StackInfo> info = listed(path);
    // The base app is refused here, before anything is pending, so confirmDelete() does not test
    // for it again.
    if (info && !info->isMain)
        setPendingDelete(info);
}

void StackManagerModel::confirmDelete(bool removeFromDock)
{
    if (!m_pendingDelete || m_catalog.isBusy())
        return;
    // Copied first, because the next line empties the optional that holds it. Clearing it before
    // the deletion starts also makes a second confirmation return early.
    const StackInfo info = *m_pendingDelete;
    setPendingDelete(std::nullopt);
    m_deletion.emplace(runDeletion(info, removeFromDock));
}

void StackManagerModel::cancelDelete()
{
    setPendingDelete(std::nullopt);
}

void StackManagerModel::dismissError()
{
    setErrorText(std::nullopt);
}

// Both arguments are taken by value because the coroutine outlives the call in confirmDelete()
// that supplies them.
QCoro::Task<> StackManagerModel::runDeletion(StackInfo info, bool removeFromDock)
{
    // The window may be gone by the time the catalog is done.
    const QPointer<StackManagerModel> self(this);
    StackCatalog &catalog = m_catalog;
    // The message waits in a local variable, since the model may be destroyed during the await;
    // members are touched only after the check of `self`.
    std::optional<QString> failure;
    try {
        co_await catalog.deleteStack(std::move(info), removeFromDock);
    } catch (const Error &error) {
        failure = error.description();
    }
    if (!self)
        co_return;
    if (failure)
        setErrorText(failure);
}

std::optional<StackInfo> StackManagerModel::listed(const QString &path) const
{
    for (const StackInfo &info : m_catalog.stacks()) {
        if (info.path == path)
            return info;
    }
    return std::nullopt;
}

void StackManagerModel::stacksChanged()
{
    // A stack that went while its deletion awaited confirmation has nothing left to delete.
    if (m_pendingDelete && !listed(m_pendingDelete->path))
        setPendingDelete(std::nullopt);
    // Without this condition a list change after closed() would set up the watches again.
    if (m_catalog.isObserving())
        watchListedBundles();
    Q_EMIT rowsChanged();
}

void StackManagerModel::busyChangedInCatalog()
{
    // The flag is read and cleared in one step, and only once the catalog is idle; while it is
    // busy the short circuit leaves the flag set. The reload goes through the timer, so it still
    // merges with changes arriving just then.
    if (!m_catalog.isBusy() && std::exchange(m_reloadWhenIdle, false))
        m_diskSettled.start();
    Q_EMIT busyChanged();
}

void StackManagerModel::diskChanged()
{
    // Starting a running timer restarts it: changes at 0, 100 and 200 ms give one reload at about
    // 450 ms.
    m_diskSettled.start();
}

void StackManagerModel::reloadFromDisk()
{
    // An edit or a deletion reads the list itself when it ends; what changed meanwhile is read
    // after that.
    if (m_catalog.isBusy()) {
        m_reloadWhenIdle = true;
        return;
    }
    m_catalog.reload();
}

// Compares the wanted folders with the watched ones and applies only the difference, so watches
// that stay are not interrupted. It can be called repeatedly.
void StackManagerModel::watchListedBundles()
{
    const QString folder = StackIdentity::stacksFolder();
    // The parent is watched too, so that the stacks folder is noticed when it is created or
    // replaced.
    QStringList wanted{Paths::parent(folder), folder};
    for (const StackInfo &info : m_catalog.stacks()) {
        if (!info.isMain)
            wanted.append(info.path);
    }
    QStringList present;
    for (const QString &path : std::as_const(wanted)) {
        // Only existing folders can be watched; one that appears later is picked up when this runs
        // again.
        if (QFileInfo(path).isDir())
            present.append(path);
    }
    // Qt drops a watched folder that is deleted, so one recreated at the same path is missing here
    // and gets added again.
    const QStringList watched = m_disk.directories();
    QStringList gone;
    for (const QString &path : watched) {
        if (!present.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        m_disk.removePaths(gone);
    QStringList added;
    for (const QString &path : std::as_const(present)) {
        if (!watched.contains(path))
            added.append(path);
    }
    if (!added.isEmpty())
        m_disk.addPaths(added);
}

void StackManagerModel::setPendingDelete(std::optional<StackInfo> info)
{
    // The value is set before the signal, so a slot that calls confirmation() sees the new state.
    m_pendingDelete = std::move(info);
    Q_EMIT confirmationChanged();
}

void StackManagerModel::setErrorText(std::optional<QString> text)
{
    m_errorText = std::move(text);
    Q_EMIT errorTextChanged();
}
