// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

/** Keeps every signal of that interface and name that reaches `bus` from `sender` (a unique
 *  name; empty for anyone), as a dock listening on the bus would hear it. */
class BusSignals final : public QObject {
    Q_OBJECT

public:
    BusSignals(QDBusConnection bus, const QString &sender, const QString &interface, const QString &name);
    bool listens() const { return m_listens; }
    const QList<QDBusMessage> &received() const { return m_received; }
    /** Waits until `count` signals arrived; false after the deadline. */
    bool waitFor(qsizetype count) const;

private Q_SLOTS:
    void take(const QDBusMessage &message) { m_received.append(message); }

private:
    bool m_listens = false;
    QList<QDBusMessage> m_received;
};
