// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fakebusservice.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

/** Plank's items interface as a test's dock, answering as Plank 0.11 does: each dock keeps
 *  its launchers' URIs; Add pins a URI it does not have yet, Remove unpins one it has, and
 *  GetHoverPosition answers its out-arguments (x, y, edge) before its result. Items sit 50
 *  pixels apart from x = 100 at y = 831 on a bottom dock. */
class FakePlank final {
public:
    explicit FakePlank(const QMap<QString, QStringList> &docks = {{QStringLiteral("dock1"), {}}});

    bool ready() const { return m_service.ready(); }
    /** Leaves every later call unanswered. */
    void hang();
    /** The dock's launchers now. */
    QStringList launchers(const QString &dock) const;
    /** How often the method was called so far, on any dock. */
    int calls(const QString &method) const;

private:
    std::optional<QVariantList> answer(const QDBusMessage &call);

    mutable QMutex m_mutex;
    QMap<QString, QStringList> m_docks;
    bool m_hung = false;
    QMap<QString, int> m_calls;
    FakeBusService m_service;
};
