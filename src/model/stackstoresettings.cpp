// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstoresettings.h"

#include "model/dockedge.h"
#include "model/fanlayout.h"
#include "model/runningapps.h"
#include "model/runningappswatcher.h"
#include "model/stackstore.h"
#include "platform/defaults.h"
#include "platform/desktopentryidentity.h"
#include "platform/error.h"
#include "platform/log.h"

#include <QPointer>

namespace StackStoreSettings {

// Absent or unrecognised text reads as grid. Takes the defaults rather than a store, so it can
// read the domain of any stack.
StackLayout layout(const Defaults &defaults)
{
    return StackLayouts::fromRaw(defaults.string(layoutKey)).value_or(StackLayout::grid);
}

int gridColumns(const Defaults &defaults)
{
    // Compared as 64-bit before narrowing, so a huge stored number cannot wrap into the range. Out
    // of range means the default, not the nearest bound: a stored 7 gives 3, not 5.
    const qint64 stored = defaults.integer(gridColumnsKey);
    return stored >= 2 && stored <= 5 ? int(stored) : 3;
}

IconSize iconSize(const Defaults &defaults)
{
    return IconSizes::fromRaw(defaults.string(iconSizeKey)).value_or(IconSize::medium);
}

QString statusText(LoginItem::Status status)
{
    switch (status) {
    case LoginItem::Status::notRegistered:
        return QStringLiteral("not registered");
    case LoginItem::Status::enabled:
        return QStringLiteral("enabled");
    case LoginItem::Status::requiresApproval:
        return QStringLiteral("requires approval");
    case LoginItem::Status::notFound:
        return QStringLiteral("not found");
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new status lacks its text.
    return QStringLiteral("status %1").arg(int(status));
}

} // namespace StackStoreSettings

using namespace StackStoreSettings;

// Assigns the members directly instead of calling the setters, which would write the fallback
// values back to the defaults as if they had been chosen.
void StackStore::readSettings()
{
    m_layout = StackStoreSettings::layout(*m_defaults);
    Q_EMIT layoutChanged();
    m_gridColumns = StackStoreSettings::gridColumns(*m_defaults);
    Q_EMIT gridColumnsChanged();
    // Must come before the read below, so that a stack that never stored the key shows its labels.
    Defaults::registerDefaults({{showLabelsKey, true}});
    m_showLabels = m_defaults->boolean(showLabelsKey);
    Q_EMIT showLabelsChanged();
    m_iconSize = StackStoreSettings::iconSize(*m_defaults);
    Q_EMIT iconSizeChanged();
    m_openAllAtLogin = m_defaults->boolean(openAllAtLoginKey);
    Q_EMIT openAllAtLoginChanged();
}

// Like the other setting setters, it updates the member and the stored value before the signal, so
// a slot sees the new value in both.
void StackStore::setLayout(StackLayout layout)
{
    m_layout = layout;
    m_defaults->setValue(layoutKey, StackLayouts::raw(layout));
    Q_EMIT layoutChanged();
}

// Callers pass 2 to 5: the value is taken as given here, but one outside that range reads back as
// 3 at the next load.
void StackStore::setGridColumns(int columns)
{
    m_gridColumns = columns;
    m_defaults->setValue(gridColumnsKey, qint64(columns));
    Q_EMIT gridColumnsChanged();
}

void StackStore::setShowLabels(bool show)
{
    m_showLabels = show;
    m_defaults->setValue(showLabelsKey, show);
    Q_EMIT showLabelsChanged();
}

void StackStore::setIconSize(IconSize size)
{
    m_iconSize = size;
    m_defaults->setValue(iconSizeKey, IconSizes::raw(size));
    Q_EMIT iconSizeChanged();
}

void StackStore::setOpenAllAtLogin(bool open)
{
    m_openAllAtLogin = open;
    m_defaults->setValue(openAllAtLoginKey, open);
    Q_EMIT openAllAtLoginChanged();
}

StackLayout StackStore::effectiveLayout() const
{
    // With no entries the frozen layout is ignored, so removing the last app while the panel is
    // open falls back to the computed layout.
    if (m_openLayout && !m_entries.isEmpty())
        return *m_openLayout;
    return StackLayouts::effective(m_layout, DockEdges::current(), m_entries.size(), fanLimit());
}

int StackStore::gridColumnCount() const
{
    // With 3 columns set, 2 apps give 2 and an empty stack gives 1, so the result can serve as a
    // divisor.
    return std::max(1, int(std::min<qsizetype>(m_gridColumns, m_entries.size())));
}

int StackStore::fanLimit() const
{
    const double scale = IconSizes::scale(m_iconSize);
    // Exact comparison of doubles works because the cache keeps copies of the very inputs. The
    // setters of icon size and height therefore need not clear it.
    if (m_fanLimitCache && m_fanLimitCache->scale == scale && m_fanLimitCache->height == m_fanAvailableHeight)
        return m_fanLimitCache->limit;
    m_fanLimitCache = FanLimit{scale, m_fanAvailableHeight, FanLayout::maxItems(scale, m_fanAvailableHeight)};
    return m_fanLimitCache->limit;
}

void StackStore::setFanMirrored(bool mirrored)
{
    m_fanMirrored = mirrored;
    Q_EMIT fanMirroredChanged();
}

void StackStore::setFanAvailableHeight(double height)
{
    m_fanAvailableHeight = height;
    Q_EMIT fanAvailableHeightChanged();
}

void StackStore::setLoginStatus(LoginItem::Status status)
{
    m_loginStatus = status;
    Q_EMIT loginStatusChanged();
}

void StackStore::noteLoginWish()
{
    // "Not found" means the entry starts an older path of this bundle: the wish it records
    // must survive until the entry is registered again.
    if (m_loginStatus == LoginItem::Status::notFound)
        return;
    // An item still awaiting approval counts as wanted, since it has been registered; only the
    // approval is outstanding.
    m_defaults->setValue(loginItemWantedKey, m_loginStatus == LoginItem::Status::enabled
                                                 || m_loginStatus == LoginItem::Status::requiresApproval);
}

void StackStore::setLaunchAtLogin(bool launch)
{
    try {
        if (launch)
            m_loginItem.registerItem();
        else
            m_loginItem.unregisterItem();
    } catch (const Error &error) {
        Log::note(QStringLiteral("launch at login failed: ") + error.description());
    }
    setLoginStatus(m_loginItem.status());
    // Reads m_loginStatus, so it must follow the assignment above.
    noteLoginWish();
}

void StackStore::refreshLaunchAtLogin()
{
    const LoginItem::Status status = m_loginItem.status();
    if (status == m_loginStatus)
        return;
    setLoginStatus(status);
    // A change made outside the program is recorded as the wish too, so an item switched off
    // elsewhere is not registered again after a rename.
    noteLoginWish();
}

// Acts only while the rename marker is set, and relies on m_loginStatus having been read already.
// The marker goes once the item is registered again or there is nothing to restore; only a failed
// registration keeps it.
void StackStore::restoreLoginItemAfterRename()
{
    if (!m_defaults->boolean(bundleRenamedKey))
        return;
    if (m_defaults->boolean(loginItemWantedKey) && m_loginStatus == LoginItem::Status::notFound) {
        try {
            m_loginItem.registerItem();
        } catch (const Error &error) {
            // The marker stays, so the next start tries again.
            Log::note(QStringLiteral("renamed stack: could not register the login item again: ")
                      + error.description());
            return;
        }
        setLoginStatus(m_loginItem.status());
        noteLoginWish();
        m_defaults->remove(bundleRenamedKey);
        Log::note(QStringLiteral("renamed stack: login item registered again (%1)").arg(statusText(m_loginStatus)));
        return;
    }
    Log::note(QStringLiteral("renamed stack: login item %1, nothing to restore").arg(statusText(m_loginStatus)));
    m_defaults->remove(bundleRenamedKey);
}

bool StackStore::anyRunning() const
{
    // Looks up each entry instead of testing whether the set is empty, because the set can still
    // hold the path of an entry removed since the last scan.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [this](const StackEntry &entry) { return m_running.contains(entry.path); });
}

void StackStore::setRunning(const QSet<QString> &running)
{
    m_running = running;
    Q_EMIT runningChanged();
}

void StackStore::watchRunningApps()
{
    // A scan still pending from followRunningApps would otherwise make a second watcher.
    m_firstRunningScan.stop();
    // The watcher reports the first set while it is being made, before it is stored here.
    const QPointer<StackStore> self(this);
    m_runningWatcher = std::make_unique<RunningAppsWatcher>(
        [self](const QSet<QString> &running) {
            if (self)
                self->setRunning(running);
        },
        desktopEntryIdentities());
    setRunning(m_runningWatcher->running());
}

QList<DesktopEntryIdentity> StackStore::desktopEntryIdentities()
{
    return m_desktopEntryIdentities.of(m_entries);
}

void StackStore::followRunningApps(bool follow)
{
    m_followsRunningApps = follow;
    if (!follow) {
        m_firstRunningScan.stop();
        // Destroying the watcher ends the scanning; m_running is left as it was.
        m_runningWatcher.reset();
    } else if (!m_runningWatcher && !m_firstRunningScan.isActive()) {
        // Calling this again with true changes nothing while a watcher exists or the first scan is
        // pending, so repeated calls cannot postpone that scan.
        m_firstRunningScan.start();
    }
}

void StackStore::refreshRunning()
{
    if (m_runningWatcher)
        return;
    // Making the watcher performs the scan. When not following, it is dropped again right after,
    // which leaves a single fresh result in m_running.
    watchRunningApps();
    if (!m_followsRunningApps)
        m_runningWatcher.reset();
}

void StackStore::quitAll()
{
    // What runs now, not what ran when the panel last showed; only the processes that belong
    // to the stack's apps, never another of the same name.
    QStringList bundles;
    for (const StackEntry &entry : m_entries) {
        // Desktop entries are left out because they are matched by their identities below, not by
        // path.
        if (!entry.isDesktopEntry() && !entry.isMissing)
            bundles.append(entry.path);
    }
    RunningApps::quit(bundles, desktopEntryIdentities());
}
