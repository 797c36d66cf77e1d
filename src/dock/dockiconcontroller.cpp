// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockiconcontroller.h"

#include "app/log.h"
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "dock/iconrenderer.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/defaults.h"
#include "platform/docktile.h"
#include "platform/error.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/serialqueue.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <sys/stat.h>

namespace {

const QString fingerprintKey = QStringLiteral("iconFingerprint");
const QString stampKey = QStringLiteral("iconFileStamp");
constexpr qsizetype maxShown = 4;
constexpr double tileSize = 256;

QString iconFile(const QString &bundle)
{
    return Paths::join(bundle, QStringLiteral("Contents/Resources/AppIcon.icns"));
}

/** The file's volume and modification time: it changes whenever the file is replaced or
 *  touched, and costs one status call instead of reading the file. */
std::optional<QString> stamp(const QString &file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return std::nullopt;
    const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    return QString::number(quint64(info.st_dev)) + QLatin1Char('@')
        + QString::number(seconds, 'f', QLocale::FloatingPointShortest);
}

bool isStack(const QString &app)
{
    const std::optional<QVariantMap> info = BundleInfo::read(app);
    const QVariant identifier = info ? info->value(QStringLiteral("CFBundleIdentifier")) : QVariant();
    return identifier.typeId() == QMetaType::QString && identifier.toString().startsWith(QStringLiteral("der.uzarudi.dazad"));
}

/** What the icon shows, without drawing it. A stack among the apps counts by path alone:
 *  its bundle is rewritten whenever its own icon changes, which changes nothing here. */
QString fingerprint(const StackIdentity &identity, const QList<ShownApp> &apps)
{
    QStringList parts{QStringLiteral("r2"), identity.name, identity.colorHex};
    for (const ShownApp &app : apps) {
        if (isStack(app.path))
            parts.append(app.path);
        else
            parts.append(app.path + QLatin1Char('@') + QString::number(app.modified ? app.modified->toSecsSinceEpoch() : 0));
    }
    return parts.join(QLatin1Char('|'));
}

void storeStamp(const QString &bundle, Defaults &defaults)
{
    if (const std::optional<QString> current = stamp(iconFile(bundle)))
        defaults.setValue(stampKey, *current);
    else
        defaults.remove(stampKey);
}

StackIdentity ownIdentity()
{
    return StackIdentity::fromInfo(BundleInfo::read(MainBundle::path()).value_or(QVariantMap()));
}

} // namespace

DockIconController::DockIconController(StackStore &store, DockTile &tile, QObject *parent)
    : QObject(parent)
    , m_canRewriteOwnIcon(StackCloner::isAdHocSigned(MainBundle::path()))
    , m_store(&store)
    , m_tile(tile)
    , m_defaults(std::make_unique<Defaults>(ApplicationBundle::identifier(MainBundle::path())))
{
    follow();
}

DockIconController::~DockIconController() = default;

void DockIconController::follow()
{
    disconnect(m_subscription);
    if (!m_store)
        return;
    m_subscription = connect(m_store, &StackStore::entriesChanged, this, [this] {
        if (m_store)
            update(m_store->entries());
    });
    update(m_store->entries());
}

void DockIconController::update(const QList<StackEntry> &entries)
{
    const StackIdentity identity = ownIdentity();
    const QList<StackEntry> shown = shownEntries(entries);
    QList<QImage> icons;
    QList<ShownApp> apps;
    for (const StackEntry &entry : shown) {
        icons.append(entry.icon);
        apps.append({entry.url, entry.modified});
    }
    m_tile.show(IconRenderer::image(identity, icons, tileSize));
    if (!m_canRewriteOwnIcon)
        return;

    const QString print = fingerprint(identity, apps);
    const std::optional<QString> current = stamp(iconFile(MainBundle::path()));
    const QVariant recordedStamp = m_defaults->value(stampKey);
    if (m_defaults->value(fingerprintKey) == QVariant(print) && current && recordedStamp == QVariant(*current))
        m_pending.reset();
    else
        m_pending = Pending{identity, icons, print};
}

void DockIconController::writePendingIcon()
{
    if (!m_pending)
        return;
    const Pending pending = std::move(*m_pending);
    m_pending.reset();
    try {
        StackCloner::workQueue().sync([&] { StackCloner::refreshIcon(pending.identity, pending.icons); });
    } catch (const Error &error) {
        Log::note(QStringLiteral("icon refresh failed: ") + error.description());
        return;
    } catch (const std::exception &error) {
        Log::note(QStringLiteral("icon refresh failed: ") + QString::fromLocal8Bit(error.what()));
        return;
    }
    m_defaults->setValue(fingerprintKey, pending.fingerprint);
    storeStamp(MainBundle::path(), *m_defaults);
    m_defaults->synchronize();
}

void DockIconController::stop()
{
    disconnect(m_subscription);
    m_pending.reset();
    // A rewrite that is under way finishes before the caller goes on.
    StackCloner::workQueue().sync([] {});
}

void DockIconController::dropPendingIcon()
{
    m_pending.reset();
}

void DockIconController::recordWritten(const QString &bundle, const QList<ShownApp> &apps, Defaults &defaults)
{
    const std::optional<QVariantMap> info = BundleInfo::read(bundle);
    if (!info)
        return;
    defaults.setValue(fingerprintKey, fingerprint(StackIdentity::fromInfo(*info), apps));
    storeStamp(bundle, defaults);
    defaults.synchronize();
}

bool DockIconController::iconIsRecorded(const QString &bundle, Defaults &defaults)
{
    const std::optional<QString> current = stamp(iconFile(bundle));
    return current && defaults.value(stampKey) == QVariant(*current);
}

void DockIconController::recordStamp(const QString &bundle, Defaults &defaults)
{
    storeStamp(bundle, defaults);
    defaults.synchronize();
}

QList<StackEntry> DockIconController::shownEntries(const QList<StackEntry> &entries)
{
    QList<StackEntry> shown;
    for (const StackEntry &entry : entries) {
        if (shown.size() == maxShown)
            break;
        if (!entry.isMissing)
            shown.append(entry);
    }
    return shown;
}
