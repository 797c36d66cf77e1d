// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakeplank.h"

#include "platform/paths.h"

// Plays a dock on the bus: a service thread hands each call to answer(), which works on the same
// launcher lists and counters that the test reads through launchers() and calls(). One mutex
// guards that state, as the two sides run on different threads. m_service is the last member, so
// the state exists before the first call can arrive and outlives the service at the end.
FakePlank::FakePlank(const QMap<QString, QStringList> &docks)
    : m_docks(docks)
    , m_service(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank"),
                [this](const QDBusMessage &call) { return answer(call); })
{
}

void FakePlank::hang()
{
    const QMutexLocker lock(&m_mutex);
    m_hung = true;
}

QStringList FakePlank::launchers(const QString &dock) const
{
    const QMutexLocker lock(&m_mutex);
    return m_docks.value(dock);
}

int FakePlank::calls(const QString &method) const
{
    const QMutexLocker lock(&m_mutex);
    return m_calls.value(method);
}

std::optional<QVariantList> FakePlank::answer(const QDBusMessage &call)
{
    const QMutexLocker lock(&m_mutex);
    // Counted before the checks below, so calls that stay unanswered show up in calls() too.
    ++m_calls[call.member()];
    const QString dock = Paths::lastComponent(call.path());
    // The dock must be known here, as operator[] below would otherwise create an empty one.
    if (m_hung || call.interface() != QLatin1String("net.launchpad.plank.Items") || !m_docks.contains(dock))
        return std::nullopt;
    QStringList &items = m_docks[dock];
    const QString uri = call.arguments().value(0).toString();
    const QString method = call.member();
    if (method == QLatin1String("GetPersistentApplications"))
        return QVariantList{items};
    if (method == QLatin1String("Add")) {
        const bool added = !items.contains(uri);
        if (added)
            items.append(uri);
        return QVariantList{added};
    }
    if (method == QLatin1String("Remove"))
        return QVariantList{items.removeAll(uri) > 0};
    if (method == QLatin1String("GetHoverPosition")) {
        const qsizetype index = items.indexOf(uri);
        if (index < 0)
            return QVariantList{-1, -1, 0, false};
        // The third launcher has index 2, so its x is 100 + 50 * 2 = 200.
        return QVariantList{int(100 + 50 * index), 831, 3, true};
    }
    return std::nullopt;
}
