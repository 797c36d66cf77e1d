// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launcherentry.h"

#include "platform/desktopid.h"
#include "platform/log.h"

#include <QDBusConnection>

#include <algorithm>

namespace {

// Keeps what docks show as one property map and serves it on the session bus under a path derived
// from the desktop id. publish creates and registers the object; each setter passes its new values
// to change, which merges them into the map and emits Update when something differs. Query hands
// out the same map, so a dock that asks and one that listens see the same state.
QString objectPathOf(const QString &desktopId)
{
    return DesktopId::objectPath(desktopId) + QStringLiteral("/LauncherEntry");
}

} // namespace

LauncherEntry::LauncherEntry(QString desktopId)
    : m_desktopId(std::move(desktopId))
{
    // The types docks read: the count as a 64-bit integer, the progress as a double.
    m_properties = {
        {QStringLiteral("count"), qint64(0)},
        {QStringLiteral("count-visible"), false},
        {QStringLiteral("progress"), 0.0},
        {QStringLiteral("progress-visible"), false},
        {QStringLiteral("urgent"), false},
        {QStringLiteral("quicklist"), QString()},
    };
}

std::unique_ptr<LauncherEntry> LauncherEntry::publish(const QString &desktopId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (desktopId.isEmpty() || !bus.isConnected()) {
        Log::note(QStringLiteral("launcher entry: no session bus; docks show no badge or menu"));
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<LauncherEntry> entry(new LauncherEntry(desktopId));
    if (!bus.registerObject(objectPathOf(desktopId), entry.get(),
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)) {
        Log::note(QStringLiteral("launcher entry: the object path of %1 is not free").arg(desktopId));
        return nullptr;
    }
    return entry;
}

LauncherEntry::~LauncherEntry()
{
    QDBusConnection::sessionBus().unregisterObject(objectPathOf(m_desktopId));
}

QString LauncherEntry::applicationUri() const
{
    return QStringLiteral("application://") + m_desktopId + QStringLiteral(".desktop");
}

QVariantMap LauncherEntry::Query() const
{
    return m_properties;
}

void LauncherEntry::setCount(std::optional<int> count)
{
    // Without a count only the visibility changes and the old number stays: 3 followed by none
    // leaves count 3 with count-visible false.
    QVariantMap changes{{QStringLiteral("count-visible"), count.has_value()}};
    if (count)
        changes.insert(QStringLiteral("count"), qint64(*count));
    change(changes);
}

void LauncherEntry::setProgress(std::optional<double> progress)
{
    QVariantMap changes{{QStringLiteral("progress-visible"), progress.has_value()}};
    // Values out of range are pulled to the nearest end, so 1.7 is sent as 1.0.
    if (progress)
        changes.insert(QStringLiteral("progress"), std::clamp(*progress, 0.0, 1.0));
    change(changes);
}

void LauncherEntry::setUrgent(bool urgent)
{
    change({{QStringLiteral("urgent"), urgent}});
}

void LauncherEntry::setQuicklist(const QString &objectPath)
{
    change({{QStringLiteral("quicklist"), objectPath}});
}

void LauncherEntry::change(const QVariantMap &changes)
{
    // Merged into a copy so that the result can be compared with the current state;
    // setUrgent(false) on a fresh entry therefore sends nothing.
    QVariantMap properties = m_properties;
    properties.insert(changes);
    if (properties == m_properties)
        return;
    // Stored before the signal goes out, so a Query that follows an Update finds the new state.
    m_properties = properties;
    // Everything, not only the change: a dock that started since hears the whole state.
    Q_EMIT Update(applicationUri(), m_properties);
}
