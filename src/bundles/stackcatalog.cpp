// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackcatalog.h"

#include "bundles/bundleinfo.h"
#include "bundles/renamejournal.h"
#include "bundles/stackcloner.h"
#include "bundles/desktoppresence.h"
#include "bundles/stackediting.h"
#include "model/cloneerror.h"
#include "model/dockpins.h"
#include "model/runningapps.h"
#include "model/runningappswatcher.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "platform/applicationlauncher.h"
#include "platform/filestamp.h"
#include "platform/log.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "platform/runningapplicationsobserver.h"
#include "platform/trashmover.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <chrono>


namespace {

using namespace std::chrono_literals;

// Long enough to wait out a stack that is starting, restarting or being written.
constexpr double lockTimeout = 5;
// The pause between two looks in waitForEnd(): 60 pauses of 50 ms make the 3 seconds, 40 make the
// 2.
constexpr auto pollInterval = 50ms;
// Three seconds to quit on its own, then two more after SIGKILL.
constexpr int politePolls = 60;
constexpr int forcedPolls = 40;

const QString takeOverStep = QStringLiteral("Opening the stack for changes");

// The inode tells the bundle now at a path from another one that stood there earlier; takeOver()
// compares it with the listed one.
std::optional<quint64> fileNumber(const QString &path)
{
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    return stamp ? std::optional(stamp->inode) : std::nullopt;
}

/** The candidates in the order they are looked at: the own bundle, the base apps, then the
 *  stacks folder's ".app" items in the order the file system lists them. */
QStringList candidates()
{
    QStringList found;
    if (const QString own = MainBundle::path(); !own.isEmpty())
        found.append(own);
    found.append(StackIdentity::installedBaseApps());
    const QString folder = StackIdentity::stacksFolder();
    const QStringList items
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &item : items) {
        // More than four characters, so an item called just ".app" is passed over.
        if (item.size() > 4 && item.endsWith(QLatin1String(".app")))
            found.append(Paths::join(folder, item));
    }
    return found;
}

// Nothing for an item without readable info or with a foreign identifier; reload() then leaves it
// out. `url` has to be canonical, because it becomes the path that is looked up in the pinned and
// running sets.
std::optional<StackInfo> infoFor(const QString &url)
{
    const std::optional<QVariantMap> plist = BundleInfo::read(url);
    if (!plist)
        return std::nullopt;
    const QVariant identifier = plist->value(QStringLiteral("CFBundleIdentifier"));
    // The type is checked first because toString() would also turn a number into text.
    if (identifier.typeId() != QMetaType::QString || !StackIdentity::hasStackIdentifier(identifier.toString()))
        return std::nullopt;
    const QString bundleID = identifier.toString();
    return StackInfo{url,
                     bundleID,
                     StackIdentity::fromInfo(*plist),
                     !StackIdentity::isClone(url),
                     StackStore::storedPaths(bundleID),
                     StackStore::storedLayout(bundleID),
                     StackStore::icon(url, StackStore::iconScale()),
                     StackCloner::isAdHocSigned(url),
                     fileNumber(url)};
}

// Brings paths into the spelling StackInfo::path uses, so that a plain contains() finds them; two
// spellings of one path become one entry.
QSet<QString> canonicalSet(const QStringList &paths)
{
    QSet<QString> set;
    for (const QString &path : paths)
        set.insert(Paths::canonical(path));
    return set;
}

/** Gone means no live process with that pid runs that executable any more. */
bool hasEnded(const RunningApplication &app)
{
    const QList<RunningApplication> live = RunningApps::live();
    return std::none_of(live.cbegin(), live.cend(), [&](const RunningApplication &other) {
        // The pid alone isn't enough: the system may already have given it to another program.
        return other.pid == app.pid && other.executablePath == app.executablePath;
    });
}

// Looks before each pause and once more after the last, so 60 polls mean up to 61 looks. `app` is
// taken by value because the coroutine sleeps between looks and a reference might not last that
// long.
QCoro::Task<bool> waitForEnd(RunningApplication app, int polls)
{
    for (int poll = 0; poll < polls; ++poll) {
        if (hasEnded(app))
            co_return true;
        co_await QCoro::sleepFor(pollInterval);
    }
    co_return hasEnded(app);
}

} // namespace

/** Marks the catalog busy for as long as an operation's frame lives, whichever way it ends. */
class StackCatalog::BusyScope {
public:
    BusyScope(StackCatalog &catalog, Operation operation)
        : m_catalog(catalog)
    {
        m_catalog.setOperation(std::move(operation));
    }
    // Runs on an exception too. Clearing the operation can start the reload that was put off
    // meanwhile, see setOperation().
    ~BusyScope() { m_catalog.setOperation(std::nullopt); }
    Q_DISABLE_COPY_MOVE(BusyScope)

private:
    StackCatalog &m_catalog;
};

StackCatalog::StackCatalog(QObject *parent)
    : QObject(parent)
{
}

StackCatalog::~StackCatalog() = default;

// Reads the list, the Dock's tiles and the running apps afresh. The flag is cleared first, since
// this pass also serves a reload that was put off.
void StackCatalog::reload()
{
    m_reloadWhenIdle = false;
    // A rename cut short by a crash is settled before its bundle is listed under either name.
    RenameJournal::recover();
    QList<StackInfo> accepted;
    QSet<QString> seen;
    for (const QString &candidate : candidates()) {
        const QString url = Paths::canonical(candidate);
        // Two candidates can lead to one bundle, as when this program itself runs from the stacks
        // folder; the earlier one is kept.
        if (seen.contains(url))
            continue;
        if (std::optional<StackInfo> info = infoFor(url)) {
            seen.insert(url);
            accepted.append(std::move(*info));
        }
    }
    // Main bundles come first, then names regardless of case: "alpha" goes before "Beta", although
    // a plain comparison puts capitals first. Equal names keep the order of candidates().
    std::stable_sort(accepted.begin(), accepted.end(), [](const StackInfo &a, const StackInfo &b) {
        if (a.isMain != b.isMain)
            return a.isMain;
        return a.identity.name.toLower() < b.identity.name.toLower();
    });
    m_stacks = std::move(accepted);
    // Whoever handles this signal still finds the previous pinned, pending and running sets; each
    // of them is replaced below and has its own signal.
    Q_EMIT stacksChanged();

    // One snapshot serves both sets, so they describe the same state of the Dock.
    const DockPins::Snapshot pins = DockPins::Snapshot::read();
    m_pinned = canonicalSet(pins.pinnedURLs());
    Q_EMIT pinnedChanged();
    m_renamePending = canonicalSet(pins.renamePending());
    Q_EMIT renamePendingChanged();
    QStringList bundles;
    for (const RunningApplication &app : RunningApps::live()) {
        // A process without a bundle can't match a listed stack.
        if (!app.bundlePath.isEmpty())
            bundles.append(app.bundlePath);
    }
    m_running = canonicalSet(bundles);
    Q_EMIT runningChanged();
}

void StackCatalog::startObserving()
{
    if (m_runningWatcher)
        return;
    // The callback may come when the catalog is already gone; the guarded pointer is then null and
    // the report is dropped.
    const QPointer<StackCatalog> self(this);
    // The watcher reports its first set while it is being made; the check on the watcher in
    // runningAppsChanged() drops that report, and the set is taken from it below instead.
    m_runningWatcher = std::make_unique<RunningAppsWatcher>([self](const QSet<QString> &now) {
        if (self)
            self->runningAppsChanged(now);
    });
    // The set the first later report is compared with; an empty one would make running stacks look
    // newly started.
    m_lastRunning = m_runningWatcher->running();
}

void StackCatalog::stopObserving()
{
    m_runningWatcher.reset();
}

// Reloads only when the change concerns a stack: a listed one that started or quit, or an unlisted
// one from the stacks folder that quit.
void StackCatalog::runningAppsChanged(const QSet<QString> &now)
{
    if (!m_runningWatcher)
        return;
    // Exchanged before either reload, so the next report is compared with this one whatever
    // happens below.
    const QSet<QString> previous = std::exchange(m_lastRunning, now);
    QSet<QString> listed;
    for (const StackInfo &info : std::as_const(m_stacks))
        listed.insert(info.path);
    // Other apps drop out of the comparison. With A and B listed, going from {A, X} to {A, Y}
    // leaves {A} on both sides; going to {A, B} differs and reloads.
    if ((listed & now) != (listed & previous)) {
        reloadWhenIdle();
        return;
    }
    // A stack that quit before it was ever listed, such as one just created.
    const QString folder = Paths::canonical(StackIdentity::stacksFolder());
    // Only direct children of the stacks folder count, so an ordinary app that quits causes no
    // reload.
    for (const QString &gone : previous - now) {
        if (Paths::canonical(Paths::parent(gone)) == folder) {
            reloadWhenIdle();
            return;
        }
    }
}

void StackCatalog::reloadWhenIdle()
{
    // Read in the middle of a creation, an edit or a deletion, the list would meet a bundle
    // halfway through being moved or written.
    if (isBusy()) {
        // Several requests during one operation end in a single reload, made by the operation
        // itself or by setOperation() when it ends.
        m_reloadWhenIdle = true;
        return;
    }
    reload();
}

void StackCatalog::open(const StackInfo &info)
{
    // A stack that already runs is not launched a second time.
    if (RunningApps::app(info.path))
        return;
    launch(info.path, {});
}

QCoro::Task<QString> StackCatalog::create(StackIdentity identity)
{
    const BusyScope busy(*this, {Operation::Kind::creating, identity.name.trimmed()});
    // Awaited here rather than handed on, so that `busy` lives until the bundle is made. The list
    // is not read again here, unless a reload was put off meanwhile.
    co_return co_await StackCloner::createInBackground(std::move(identity));
}

// Takes the lock, quits the stack, rewrites the bundle, frees the lock and only then restarts. A
// stack that wasn't running stays closed. The arguments are copies because the coroutine outlasts
// the call.
QCoro::Task<> StackCatalog::edit(StackInfo info, StackIdentity identity)
{
    const BusyScope busy(*this, {Operation::Kind::editing, identity.name.trimmed()});
    std::unique_ptr<StackLock> lock = co_await takeOver(info);
    const std::optional<RunningApplication> running = RunningApps::app(info.path);
    // If the stack won't quit, this throws before the bundle is touched, and the lock goes with
    // the frame.
    if (running)
        co_await quit(*running);

    // The stack must find its bundle unlocked when it starts again.
    const auto recover = [&](const QString &location) {
        lock.reset();
        if (running)
            launchQuietly(location, false);
        reload();
    };
    StackEditing::Edited edited;
    try {
        edited = co_await StackEditing::applyIdentityInBackground(identity, info.path, shownApps(info.appPaths),
                                                                  m_pinned.contains(info.path));
    } catch (const CloneError &error) {
        // With this kind of failure the bundle already lies at a new place, so the restart and
        // whoever follows stackMoved() need newLocation(). After other failures the old path still
        // holds.
        if (error.kind() != CloneError::Kind::renamedOnly) {
            recover(info.path);
            throw;
        }
        // The error can hold a lock of its own, which would otherwise last as long as the
        // exception and so beyond the restart below.
        if (const std::shared_ptr<StackLock> carried = error.lock())
            carried->release();
        moved(info.path, error.newLocation());
        recover(error.newLocation());
        throw;
    } catch (...) {
        recover(info.path);
        throw;
    }

    lock.reset();
    if (edited.lock)
        edited.lock->release();
    moved(info.path, edited.path);
    switch (edited.restart) {
    case StackEditing::Restart::dockClick:
        // Asked of the Dock anew, as m_pinned dates from the last reload. While the tile is there,
        // the stack stays closed and waits for the click.
        if (DockPins::isPinned(edited.path))
            break;
        Log::note(QStringLiteral("the stack is no longer pinned; restarting instead of waiting for the Dock click"));
        if (running)
            launchQuietly(edited.path, true);
        break;
    case StackEditing::Restart::plain:
        if (running)
            launchQuietly(edited.path, false);
        break;
    case StackEditing::Restart::refreshDockName:
        if (running)
            launchQuietly(edited.path, true);
        break;
    }
    // Called directly: reloadWhenIdle() would only put it off, because `busy` still lives.
    reload();
}

QCoro::Task<> StackCatalog::deleteStack(StackInfo info, bool removeFromDock)
{
    if (info.isMain)
        co_return;
    const BusyScope busy(*this, {Operation::Kind::deleting, info.identity.name});
    // Brings m_pinned up to date for the tile lookup below; `info` remains the caller's copy,
    // which takeOver() checks against the disk.
    reload();
    const QString own = MainBundle::path();
    const bool isSelf = !own.isEmpty() && Paths::canonical(own) == info.path;
    std::unique_ptr<StackLock> lock = co_await takeOver(info);

    // A stack deleting itself can't go through quit(), which would end this process before
    // anything reached the trash.
    if (isSelf) {
        if (m_beforeSelfDelete)
            m_beforeSelfDelete();
    } else if (const std::optional<RunningApplication> running = RunningApps::app(info.path)) {
        co_await quit(*running);
    }
    std::optional<DockPins::Tile> tile;
    // Looked up while the bundle is still in place; unpin() later works from this copy.
    if (removeFromDock && m_pinned.contains(info.path))
        tile = DockPins::tile(info.path);

    try {
        TrashMover::moveToTrash(info.path);
    } catch (...) {
        // This process lives on after the failure, so what the first callback prepared has to be
        // taken back.
        if (isSelf && m_afterFailedSelfDelete)
            m_afterFailedSelfDelete();
        throw;
    }
    DesktopPresence::remove(info.bundleID);

    // Call it only with a tile at hand. A failure is logged and answered with false, because the
    // bundle is already in the trash by then.
    const auto unpin = [&] {
        try {
            DockPins::unpin(*tile);
            return true;
        } catch (const Error &error) {
            Log::note(QStringLiteral("could not unpin the deleted stack: ") + error.description());
            return false;
        }
    };
    if (isSelf) {
        // Held until the process ends, so nothing starts or writes the trashed bundle meanwhile.
        m_selfDeleteLock = std::move(lock);
        if (tile)
            unpin();
        QCoreApplication::quit();
        co_return;
    }
    reload();
    // Thrown after the reload, so the list is already right: the deletion worked and just the Dock
    // icon is left.
    if (tile && !unpin())
        throw CloneError::deletedIconKept(info.identity.name);
}

// Chooses through shownApps(), as edit() does for the bundle's icon, so both show the same apps.
QList<QImage> StackCatalog::previewIcons(const StackInfo &info) const
{
    QList<QImage> icons;
    for (const ShownApp &app : shownApps(info.appPaths))
        icons.append(StackStore::icon(app.path));
    return icons;
}

// A missing app takes up no place: if the limit were three and the second of four paths were gone,
// the first, third and fourth would be shown.
QList<ShownApp> StackCatalog::shownApps(const QStringList &paths)
{
    QList<ShownApp> shown;
    for (const QString &path : paths) {
        if (shown.size() == StackIdentity::appsShownInIcon)
            break;
        const QFileInfo file(path);
        if (!file.exists())
            continue;
        const QDateTime modified = file.lastModified();
        shown.append({path, modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt});
    }
    return shown;
}

// `from` has to be canonical already, since only `to` is converted here. An edit that leaves the
// path as it was sends no signal.
void StackCatalog::moved(const QString &from, const QString &to)
{
    if (const QString now = Paths::canonical(to); now != from)
        Q_EMIT stackMoved(from, now);
}

void StackCatalog::setOperation(std::optional<Operation> operation)
{
    m_operation = std::move(operation);
    // An operation that failed before reading the list again.
    if (!m_operation && m_reloadWhenIdle)
        reload();
    // Sent after the reload, so whoever reacts to the end of an operation finds the new list.
    Q_EMIT isBusyChanged();
}

// Returns the held lock or throws, never null. On success `info` still describes the bundle on
// disk.
QCoro::Task<std::unique_ptr<StackLock>> StackCatalog::takeOver(StackInfo info)
{
    std::unique_ptr<StackLock> lock = co_await StackLock::acquire(info.path, lockTimeout);
    if (!lock)
        throw CloneError::tool(takeOverStep, QStringLiteral("it is busy; try again"));
    // A bundle deleted and made again under the same name, or replaced by an update, has
    // another file number.
    const std::optional<quint64> current = fileNumber(info.path);
    // A number missing on either side counts as a change, because nothing then shows that it is
    // the same bundle.
    if (current && info.fileID && *current == *info.fileID) {
        // Revokes a restart still waiting in the relaunch helper, which opens the bundle only if
        // it removes this token itself.
        StackLock::removeToken(info.path);
        co_return lock;
    }
    // Freed before the reload, whose rename recovery needs the bundles' locks to be free.
    lock.reset();
    reload();
    throw CloneError::tool(takeOverStep,
                           QStringLiteral("the stack at that path changed meanwhile; the list was refreshed, try again"));
}

// Returns only when the process has ended and no other copy runs the bundle; otherwise it throws,
// and the callers leave the bundle alone.
QCoro::Task<> StackCatalog::quit(RunningApplication app)
{
    ProcessTable::terminate(app.pid);
    bool ended = co_await waitForEnd(app, politePolls);
    if (!ended) {
        ProcessTable::forceTerminate(app.pid);
        ended = co_await waitForEnd(app, forcedPolls);
    }
    RunningApplicationsObserver::shared().rescanNow();
    // A second copy of the same bundle still runs it.
    const bool copyRuns = !app.bundlePath.isEmpty() && RunningApps::app(Paths::canonical(app.bundlePath));
    if (!ended || copyRuns)
        throw CloneError::tool(QStringLiteral("Quitting the stack"), QStringLiteral("it is still running; try again"));
}

// A failed start is logged and not thrown, so an edit that worked isn't reported as failed because
// of its restart.
void StackCatalog::launch(const QString &bundle, const QStringList &arguments)
{
    try {
        ApplicationLauncher::open(bundle, arguments);
    } catch (const Error &error) {
        Log::note(QStringLiteral("failed to open ") + Log::path(bundle) + QStringLiteral(": ") + error.description());
        return;
    }
    RunningApplicationsObserver::shared().rescanNow();
}

// For restarts after an edit; open() launches without these arguments.
void StackCatalog::launchQuietly(const QString &bundle, bool refreshDockName)
{
    QStringList arguments{QStringLiteral("--quiet")};
    if (refreshDockName)
        arguments.append(QStringLiteral("--refresh-dock-name"));
    launch(bundle, arguments);
}
