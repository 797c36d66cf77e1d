// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"
#include "platform/uniquefd.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

/** One accepted client of the instance socket: reads one message without ever waiting for
 *  it, answers the acknowledgement when the request is good, and ends after it or after a
 *  deadline, whichever comes first. What it cannot use it logs and drops. Main thread. */
class InstanceConnection final : public QObject {
    Q_OBJECT

public:
    /** How long a client may take to send its whole message. */
    static constexpr int deadlineMs = 2000;

    /** Takes a connected, non-blocking socket. */
    InstanceConnection(UniqueFd socket, QObject *parent);
    InstanceConnection(const InstanceConnection &) = delete;
    InstanceConnection &operator=(const InstanceConnection &) = delete;

Q_SIGNALS:
    void received(const LaunchRequest &request);
    /** The socket is closed; the connection may be deleted. */
    void finished();

private:
    void readAvailable();
    /** The number of bytes still missing from the message; 0 when it is whole. */
    qsizetype missing() const;
    void take(const QByteArray &payload);
    void drop(const QString &why);
    void finish();

    UniqueFd m_socket;
    QSocketNotifier m_notifier;
    QTimer m_deadline;
    QByteArray m_buffer;
};
