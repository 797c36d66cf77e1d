// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakebusservice.h"

#include "support/privatesessionbus.h"

#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>

namespace {

class HandlerObject final : public QDBusVirtualObject {
public:
    explicit HandlerObject(FakeBusService::Handler handler)
        : m_handler(std::move(handler))
    {
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (const auto reply = m_handler(message))
            connection.send(message.createReply(*reply));
        return true;
    }

    QString introspect(const QString &) const override { return {}; }

private:
    FakeBusService::Handler m_handler;
};

} // namespace

FakeBusService::FakeBusService(const QString &busName, const QString &path, Handler handler)
    : m_busName(busName)
    , m_path(path)
{
    static int serial = 0;
    m_connectionName = QStringLiteral("fake-service-%1").arg(++serial);
    const QString address = PrivateSessionBus::address();
    if (address.isEmpty())
        return;
    // By address, never the session bus of the test run: a name owned there would be seen by
    // the tests running beside this one.
    QDBusConnection connection = QDBusConnection::connectToBus(address, m_connectionName);
    m_object = std::make_unique<HandlerObject>(std::move(handler));
    // Registered before it moves: registering gives it helpers that must move along.
    const bool registered = connection.isConnected()
        && connection.registerVirtualObject(path, m_object.get(), QDBusConnection::SubPath);
    m_thread.start();
    m_object->moveToThread(&m_thread);
    m_ready = registered
        && connection.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                                   QDBusConnectionInterface::DontAllowReplacement)
               == QDBusConnectionInterface::ServiceRegistered;
}

FakeBusService::~FakeBusService()
{
    QDBusConnection connection(m_connectionName);
    // At once, so the next test's service can take the name.
    if (m_ready)
        connection.interface()->unregisterService(m_busName);
    connection.unregisterObject(m_path, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
}
