// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelock.h"
#include "platform/launchrequest.h"
#include "platform/uniquefd.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <optional>

class ApplicationBusService;
struct InstanceEndpoint;

/** Makes the running process of a bundle (the base app or a stack) the one later starts of
 *  the bundle reach: over the session bus, where docks call org.freedesktop.Application under
 *  the bundle's desktop id, and over a local socket (InstanceEndpoint) that later starts
 *  forward to (InstanceForwarder). The process whose lock on the endpoint holds is the
 *  primary; the lock ends with the process, so a killed primary blocks nobody. Main thread,
 *  after the application object exists. */
class InstanceChannel final : public QObject {
    Q_OBJECT

public:
    /** The channel of this process, listening on its socket; nullptr when another process of
     *  the bundle is primary. The bus name follows with publishOnBus(), so that connecting to
     *  the bus need not delay the start; later starts meanwhile reach the socket. Without a
     *  private socket folder (or with a foreign file where the socket goes) the channel takes
     *  the bus name at once and serves the bus only, and without the bus (no session bus, the
     *  name taken) the socket only; each is logged once. */
    static std::unique_ptr<InstanceChannel> claim(const QString &bundlePath, const QString &bundleIdentifier);
    /** Takes the bundle's name on the session bus, once. */
    void publishOnBus();
    /** Leaves the bus name, closes the socket and removes its file, then drops the lock. */
    ~InstanceChannel() override;
    InstanceChannel(const InstanceChannel &) = delete;
    InstanceChannel &operator=(const InstanceChannel &) = delete;

    /** Later starts reach this process through its socket. */
    bool listens() const { return m_listener.valid(); }
    /** Docks reach this process through the session bus. */
    bool onBus() const { return m_bus != nullptr; }

Q_SIGNALS:
    /** A dock called over the bus, or a later start forwarded its request; always from the
     *  event loop, never from inside claim() or a call being served. This process's own
     *  start is InstanceForwarder::startRequest(), not a signal. */
    void requested(const LaunchRequest &request);

private:
    InstanceChannel(std::optional<FileLock> lock, QString desktopId);
    void listen(const InstanceEndpoint &endpoint);
    void acceptAll();
    void accept(UniqueFd client);
    void pauseAccepting();
    void deliver(const LaunchRequest &request);

    // Declared first, so it is dropped last: until then no other process may take over.
    // Empty when the socket folder could not be used.
    std::optional<FileLock> m_lock;
    QString m_socketPath;
    // The name publishOnBus() takes; empty once it tried.
    QString m_desktopId;
    UniqueFd m_listener;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<ApplicationBusService> m_bus;
    int m_clients = 0;
};
