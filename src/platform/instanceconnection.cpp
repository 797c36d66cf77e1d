// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instanceconnection.h"

#include "platform/instancemessage.h"
#include "platform/log.h"

#include <cerrno>
#include <sys/socket.h>

// Collects one length-prefixed request from a non-blocking socket as its bytes arrive. The
// notifier drives readAvailable(), which fills m_buffer until missing() reports 0; take() then
// decodes, acknowledges and emits the request. Good, broken-off, malformed and late requests all
// end in finish(), after which the owner may delete the object.
InstanceConnection::InstanceConnection(UniqueFd socket, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_notifier(m_socket.get(), QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &InstanceConnection::readAvailable);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { drop(QStringLiteral("incomplete request dropped")); });
    // Runs from the start and is not renewed by arriving data, so a client that trickles bytes is
    // cut off too.
    m_deadline.start(deadlineMs);
}

qsizetype InstanceConnection::missing() const
{
    // Until the header is whole only its own rest is asked for, since the payload's length is not
    // known yet.
    if (m_buffer.size() < InstanceMessage::headerSize)
        return InstanceMessage::headerSize - m_buffer.size();
    const auto length = InstanceMessage::payloadLength(QByteArrayView(m_buffer).first(InstanceMessage::headerSize));
    // The length can be dereferenced because readAvailable() drops the client as soon as a
    // complete header yields none. With a payload of 20 bytes of which 5 have arrived, 15 are
    // missing.
    return InstanceMessage::headerSize + qsizetype(*length) - m_buffer.size();
}

void InstanceConnection::readAvailable()
{
    // Read only what the message still lacks, so the buffer never outgrows its limit.
    for (;;) {
        const qsizetype wanted = missing();
        if (wanted == 0)
            break;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + wanted);
        const ssize_t count = ::recv(m_socket.get(), m_buffer.data() + had, size_t(wanted), 0);
        // Shrinks the buffer to what really arrived; an error's -1 counts as nothing.
        m_buffer.resize(had + std::max<qsizetype>(count, 0));
        // What has been read stays in m_buffer, and the next activation carries on from there.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (count <= 0) {
            // A client that hangs up before it said anything has nothing worth a line.
            if (m_buffer.isEmpty())
                finish();
            else
                drop(QStringLiteral("incomplete request dropped"));
            return;
        }
        // Reads stop at the header's end, so the size equals headerSize just once, before the
        // buffer grows for the payload. A bad length is thus refused before any memory is reserved
        // for it.
        if (m_buffer.size() == InstanceMessage::headerSize) {
            const auto length = InstanceMessage::payloadLength(m_buffer);
            if (!length)
                return drop(QStringLiteral("malformed request ignored"));
            if (*length > InstanceMessage::maximumPayload)
                return drop(QStringLiteral("oversized request ignored"));
        }
    }
    take(m_buffer.mid(InstanceMessage::headerSize));
}

void InstanceConnection::take(const QByteArray &payload)
{
    const auto request = InstanceMessage::decode(payload);
    if (!request)
        return drop(QStringLiteral("malformed request ignored"));
    // The socket is fresh and the byte tiny: it fits the send buffer, so this never waits.
    const char answer = InstanceMessage::acknowledgement;
    ::send(m_socket.get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    Q_EMIT received(*request);
    finish();
}

void InstanceConnection::drop(const QString &why)
{
    Log::note(QStringLiteral("instance channel: ") + why);
    finish();
}

void InstanceConnection::finish()
{
    // The notifier must be off before its descriptor closes, and the stopped timer cannot drop the
    // request a second time.
    m_notifier.setEnabled(false);
    m_deadline.stop();
    m_socket.reset();
    m_buffer.clear();
    // Comes last, because the owner reacts by scheduling this object's deletion.
    Q_EMIT finished();
}
