// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancechannel.h"

#include "platform/applicationbusservice.h"
#include "platform/desktopid.h"
#include "platform/instanceconnection.h"
#include "platform/instanceendpoint.h"
#include "platform/log.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QTimer>

#include <cerrno>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// Starts arrive one click at a time; more clients at once than this are no honest load.
constexpr int maximumClients = 16;
// Connections the kernel queues before they are accepted; maximumClients limits those already
// accepted.
constexpr int backlog = 16;
// After the process ran out of descriptors, how long before it tries to accept again.
constexpr int acceptPauseMs = 1000;

} // namespace

InstanceChannel::InstanceChannel(std::optional<FileLock> lock, QString desktopId)
    : m_lock(std::move(lock))
    , m_desktopId(std::move(desktopId))
{
}

// The lock is tried before any socket is touched, since it decides which process is primary.
// Holding it leads to listen(); having no endpoint or no usable lock leads to the bus alone.
std::unique_ptr<InstanceChannel> InstanceChannel::claim(const QString &bundlePath, const QString &bundleIdentifier)
{
    const auto endpoint = InstanceEndpoint::prepare(bundlePath);
    std::optional<FileLock> lock;
    if (endpoint) {
        lock = FileLock::tryAcquire(endpoint->lockPath);
        // Only a lock held elsewhere means that another primary runs. Any other failure still
        // yields a channel.
        if (lock->error() == EWOULDBLOCK)
            return nullptr;
        if (!lock->isHeld()) {
            Log::note(QStringLiteral("instance channel: ")
                      + SystemError(QStringLiteral("locking ") + Log::path(endpoint->lockPath), lock->error()).description());
            // From here on a lock that is present is also held, and it exists only if the endpoint
            // does, which makes `*endpoint` below valid.
            lock.reset();
        }
    }
    std::unique_ptr<InstanceChannel> channel(
        new InstanceChannel(std::move(lock), DesktopId::fromBundleIdentifier(bundleIdentifier)));
    if (channel->m_lock)
        channel->listen(*endpoint);
    else
        // Without the lock only the bus name keeps a second process from serving the bundle.
        channel->publishOnBus();
    return channel;
}

void InstanceChannel::publishOnBus()
{
    if (m_bus || m_desktopId.isEmpty())
        return;
    // The id is emptied before the attempt, so a later call returns early even when publishing
    // failed.
    m_bus = ApplicationBusService::publish(std::exchange(m_desktopId, QString()));
    if (m_bus)
        connect(m_bus.get(), &ApplicationBusService::called, this, &InstanceChannel::deliver);
}

InstanceChannel::~InstanceChannel()
{
    // Bus calls end first, and the notifier goes before the descriptor it watches is closed.
    m_bus.reset();
    m_notifier.reset();
    // Only a socket this process bound has a file to remove. m_lock is still held here, so the
    // file cannot be that of a successor.
    if (m_listener.valid()) {
        m_listener.reset();
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

// On any failure m_listener stays empty and listens() false, while the lock is kept and
// publishOnBus() can still make the channel reachable.
void InstanceChannel::listen(const InstanceEndpoint &endpoint)
{
    const QByteArray path = QFile::encodeName(endpoint.socketPath);
    struct stat status {};
    // lstat() looks at a symlink itself, not at its target, so the owner checked is that of the
    // entry to be unlinked.
    if (::lstat(path.constData(), &status) == 0) {
        if (status.st_uid != ::geteuid()) {
            Log::note(QStringLiteral("instance channel: %1 belongs to another user; not listening")
                          .arg(Log::path(endpoint.socketPath)));
            return;
        }
        // Left behind by a primary that died: holding the lock, we know nobody serves it.
        ::unlink(path.constData());
    }
    // Non-blocking, so that acceptAll() can empty the queue without stalling the event loop;
    // close-on-exec keeps programs started later from inheriting the listener.
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = endpoint.socketAddress();
    if (!listener.valid() || ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener.get(), backlog) != 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        Log::note(QStringLiteral("instance channel: ")
                  + SystemError(QStringLiteral("listening on ") + Log::path(endpoint.socketPath), error).description());
        return;
    }
    m_socketPath = endpoint.socketPath;
    m_listener = std::move(listener);
    m_notifier = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InstanceChannel::acceptAll);
}

void InstanceChannel::acceptAll()
{
    for (;;) {
        UniqueFd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (client.valid()) {
            accept(std::move(client));
            continue;
        }
        // An interrupted call or a client that already hung up says nothing about the rest of the
        // queue, so the loop goes on.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // pauseAccepting() reads errno itself, so no other call may come between it and the failed
        // accept4().
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            pauseAccepting();
        return;
    }
}

// The pending client stays queued, so the notifier would fire again at once for nothing.
void InstanceChannel::pauseAccepting()
{
    const int error = errno;
    Log::note(QStringLiteral("instance channel: ") + SystemError(QStringLiteral("accepting a client"), error).description());
    m_notifier->setEnabled(false);
    // With `this` as context the callback is dropped if the channel is destroyed during the pause.
    QTimer::singleShot(acceptPauseMs, this, [this] { m_notifier->setEnabled(true); });
}

void InstanceChannel::accept(UniqueFd client)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel recorded these credentials when the client connected; they are not something the
    // client sends.
    if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        Log::note(QStringLiteral("instance channel: request from another user refused"));
        return;
    }
    // With 16 connections open, the seventeenth is dropped; a place frees up when one of them
    // emits finished().
    if (m_clients >= maximumClients) {
        Log::note(QStringLiteral("instance channel: too many clients at once; one dropped"));
        return;
    }
    ++m_clients;
    auto *connection = new InstanceConnection(std::move(client), this);
    connect(connection, &InstanceConnection::received, this, &InstanceChannel::deliver);
    connect(connection, &InstanceConnection::finished, this, [this, connection] {
        --m_clients;
        // finished() is emitted from inside the connection's own method, so deleting it directly
        // would pull the object from under its running code.
        connection->deleteLater();
    });
}

void InstanceChannel::deliver(const LaunchRequest &request)
{
    // The lambda holds its own copy of the request, as the reference may be gone by the time the
    // event loop runs it. Queuing also lets the connection or bus call finish before any receiver
    // of requested() acts.
    QMetaObject::invokeMethod(this, [this, request] { Q_EMIT requested(request); }, Qt::QueuedConnection);
}
