// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockiconcontroller.h"

#include "bundles/bundleinfo.h"
#include "bundles/iconrecords.h"
#include "bundles/iconrenderer.h"
#include "bundles/stackcloner.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/defaults.h"
#include "platform/docktile.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/serialqueue.h"


namespace {

constexpr double tileSize = 256;

// Read from the bundle on disk at each call; when its info cannot be read, the identity is built
// from an empty map.
StackIdentity ownIdentity()
{
    return StackIdentity::fromInfo(BundleInfo::read(MainBundle::path()).value_or(QVariantMap()));
}

} // namespace

DockIconController::DockIconController(StackStore &store, DockTile &tile, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_tile(tile)
    , m_defaults(std::make_unique<Defaults>(ApplicationBundle::identifier(MainBundle::path())))
{
    // Comes last because follow() calls update() at once, which needs the tile and the defaults.
    follow();
}

DockIconController::~DockIconController() = default;

void DockIconController::unsubscribe()
{
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
}

void DockIconController::follow()
{
    // Old connections go first, so that following again does not run update() twice per signal.
    unsubscribe();
    if (!m_store)
        return;
    // Icons the store still owed at its start come later on their own.
    for (auto signal : {&StackStore::entriesChanged, &StackStore::iconsChanged})
        m_subscriptions.append(connect(m_store, signal, this, [this] {
            if (m_store)
                update(m_store->entries());
        }));
    update(m_store->entries());
}

// Shows the icon on the tile at once, but only notes the slower rewrite of the bundle's own icon
// in m_pending, for writePendingIcon() to carry out.
void DockIconController::update(const QList<StackEntry> &entries)
{
    const StackIdentity identity = ownIdentity();
    const QList<StackEntry> shown = shownEntries(entries);
    QList<QImage> icons;
    QList<ShownApp> apps;
    for (const StackEntry &entry : shown) {
        icons.append(entry.icon);
        apps.append({entry.path, entry.modified});
    }
    m_tile.show(IconRenderer::image(identity, icons, tileSize));

    // The fingerprint is made from the identity and each app's path and modification time, not
    // from the images.
    const QString print = IconRecords::fingerprint(identity, apps);
    if (IconRecords::isCurrent(MainBundle::path(), print, *m_defaults))
        m_pending.reset();
    else
        m_pending = Pending{identity, icons, print};
}

// The first answer is kept for the controller's lifetime, so a signature that changes later goes
// unnoticed.
bool DockIconController::canRewriteOwnIcon() const
{
    if (!m_canRewriteOwnIcon)
        m_canRewriteOwnIcon = StackCloner::isAdHocSigned(MainBundle::path());
    return *m_canRewriteOwnIcon;
}

void DockIconController::writePendingIcon()
{
    if (!m_pending)
        return;
    // Asked only now: the answer re-reads the whole bundle, which a start must not wait for.
    if (!canRewriteOwnIcon()) {
        // The base app is signed by its maker and never rewrites itself; a stack that is no
        // longer ad hoc was changed outside Umbel.
        if (StackIdentity::isClone(MainBundle::path()))
            Log::note(QStringLiteral("icon refresh skipped: this stack's bundle no longer matches its signature"));
        return;
    }
    // Taken out before the work starts, so a failed rewrite is not retried from here. As no
    // fingerprint is recorded then, the next update() can make it pending again.
    const Pending pending = std::move(*m_pending);
    m_pending.reset();
    try {
        // The call blocks until the job is done, which keeps the captured reference to `pending`
        // valid.
        StackCloner::workQueue().sync([&] { StackCloner::refreshIcon(pending.identity, pending.icons); });
    } catch (const Error &error) {
        Log::note(QStringLiteral("icon refresh failed: ") + error.description());
        return;
    } catch (const std::exception &error) {
        Log::note(QStringLiteral("icon refresh failed: ") + QString::fromLocal8Bit(error.what()));
        return;
    }
    // Reached only after success; recording earlier would mark an icon as current that was never
    // written.
    IconRecords::record(MainBundle::path(), pending.fingerprint, *m_defaults);
}

void DockIconController::stop()
{
    // Unsubscribing comes first, so that no store signal can make a new icon pending after the
    // reset.
    unsubscribe();
    m_pending.reset();
    // A rewrite that is under way finishes before the caller goes on.
    StackCloner::workQueue().sync([] {});
}

QList<StackEntry> DockIconController::shownEntries(const QList<StackEntry> &entries)
{
    QList<StackEntry> shown;
    for (const StackEntry &entry : entries) {
        if (shown.size() == StackIdentity::appsShownInIcon)
            break;
        // A missing app takes no place: missing, A, B yields A, B in the store's order, and the
        // limit counts only the apps kept.
        if (!entry.isMissing)
            shown.append(entry);
    }
    return shown;
}
