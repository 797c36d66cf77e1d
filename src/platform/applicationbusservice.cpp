// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationbusservice.h"

#include "platform/desktopid.h"
#include "platform/fileuri.h"
#include "platform/log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

// Turns method calls arriving on the session bus into LaunchRequest values, handed on through the
// called() signal. publish() is the way in: it registers the object, then claims the name, and the
// returned pointer holds both until it is destroyed. Each slot lets request() fill in the kind,
// token and sender, adds its own part and emits. Connect to called() right after publish(), since
// a signal without a receiver is lost.
QString tokenOf(const QVariantMap &platformData)
{
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    // An empty activation token counts as a missing one, so the startup id is used only when the
    // first key gives nothing.
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}

void noteWithoutBus(const QString &why)
{
    Log::note(QStringLiteral("instance channel: %1; only the socket reaches this process").arg(why));
}

} // namespace

ApplicationBusService::ApplicationBusService(QString desktopId)
    : m_desktopId(std::move(desktopId))
{
}

std::unique_ptr<ApplicationBusService> ApplicationBusService::publish(const QString &desktopId)
{
    if (desktopId.isEmpty()) {
        noteWithoutBus(QStringLiteral("the bundle has no identifier"));
        return nullptr;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        noteWithoutBus(QStringLiteral("no session bus"));
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ApplicationBusService> service(new ApplicationBusService(desktopId));
    // The object is in place before the name is owned, so no call finds the name without it.
    if (!bus.registerObject(DesktopId::objectPath(desktopId), service.get(), QDBusConnection::ExportAllSlots)) {
        noteWithoutBus(QStringLiteral("the object path of %1 is not free").arg(desktopId));
        return nullptr;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        desktopId, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Two different failures: a name held by someone else comes as a valid reply with another
    // value than ServiceRegistered, while a refusal by the bus comes as an error reply. Only the
    // second has an error message to log.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(DesktopId::objectPath(desktopId));
        noteWithoutBus(reply.isValid()
                           ? QStringLiteral("the bus name %1 is taken").arg(desktopId)
                           : QStringLiteral("the bus name %1 was refused: %2").arg(desktopId, reply.error().message()));
        return nullptr;
    }
    return service;
}

ApplicationBusService::~ApplicationBusService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The reverse of publish(): the name goes first, so that it never points to a process whose
    // object is already gone.
    bus.unregisterService(m_desktopId);
    bus.unregisterObject(DesktopId::objectPath(m_desktopId));
}

LaunchRequest ApplicationBusService::request(LaunchRequest::Kind kind, const QVariantMap &platformData) const
{
    LaunchRequest request;
    request.kind = kind;
    request.activationToken = tokenOf(platformData);
    // The sender is known only while a slot runs for a bus call; a direct call from C++ skips
    // this. The pid is asked of the bus for the sender's connection name, not taken from
    // platformData, and senderPid keeps its default when the bus has no answer.
    if (calledFromDBus()) {
        const QDBusReply<uint> pid = connection().interface()->servicePid(message().service());
        if (pid.isValid())
            request.senderPid = pid.value();
    }
    return request;
}

void ApplicationBusService::Activate(const QVariantMap &platformData)
{
    Q_EMIT called(request(LaunchRequest::Kind::activate, platformData));
}

void ApplicationBusService::Open(const QStringList &uris, const QVariantMap &platformData)
{
    LaunchRequest open = request(LaunchRequest::Kind::open, platformData);
    // An item that comes back empty is dropped alone and the rest keep their order. With none left
    // the request is still sent, with no paths.
    for (const QString &uri : uris) {
        const QString item = FileUri::handedOver(uri);
        if (!item.isEmpty())
            open.paths.append(item);
    }
    Q_EMIT called(open);
}

void ApplicationBusService::ActivateAction(const QString &actionName, const QVariantList &parameter,
                                           const QVariantMap &platformData)
{
    LaunchRequest action = request(LaunchRequest::Kind::action, platformData);
    action.action = actionName;
    if (!parameter.isEmpty()) {
        // Later elements are ignored. The value may arrive wrapped in a QDBusVariant, which has to
        // come off first so that the type test below sees what is inside. A compound value is left
        // out, but the action itself still goes ahead.
        QVariant value = parameter.front();
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        // Compound values stay bus-shaped (QDBusArgument); nobody above this layer could read them.
        if (value.metaType() != QMetaType::fromType<QDBusArgument>())
            action.actionParameter = value;
    }
    Q_EMIT called(action);
}
