// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bussignals.h"

#include <QTest>

// Subscribes take() through the SLOT string, keeping the result for listens(). waitFor() runs the
// event loop, so signals can arrive meanwhile.
BusSignals::BusSignals(QDBusConnection bus, const QString &sender, const QString &interface, const QString &name)
{
    m_listens = bus.connect(sender, QString(), interface, name, this, SLOT(take(QDBusMessage)));
}

bool BusSignals::waitFor(qsizetype count) const
{
    return QTest::qWaitFor([&] { return m_received.size() >= count; }, 20000);
}
