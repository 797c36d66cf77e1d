// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plankdock.h"

#include "platform/desktopdocks.h"
#include "platform/gsettingslist.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>

namespace {

// Long enough for a busy dock, short enough that a hung one does not freeze a click.
constexpr int replyTimeoutMs = 1000;

/** The reply's arguments when the call succeeded and they have the types `signature` lists
 *  (one type per argument, as the bus writes them). */
std::optional<QVariantList> call(const QString &dockName, const QString &method, const QVariantList &arguments,
                                 const QByteArray &signature)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || dockName.isEmpty())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(DesktopDocks::busName(DesktopDocks::Dock::plank),
                                                          PlankDock::objectPath(dockName),
                                                          QStringLiteral("net.launchpad.plank.Items"), method);
    message.setArguments(arguments);
    // Asking must never start a dock the user does not run.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus.call(message, QDBus::Block, replyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature().toLatin1() != signature)
        return std::nullopt;
    return reply.arguments();
}

std::optional<bool> booleanReply(const QString &dockName, const QString &method, const QString &uri)
{
    const auto reply = call(dockName, method, {uri}, "b");
    if (!reply)
        return std::nullopt;
    return reply->first().toBool();
}

} // namespace

namespace PlankDock {

QStringList dockNames()
{
    const auto enabled = GSettingsList(QStringLiteral("net.launchpad.plank"), QStringLiteral("enabled-docks")).read();
    if (!enabled || enabled->isEmpty())
        return {QStringLiteral("dock1")};
    QStringList names;
    // A name becomes a folder and an object path: one that cannot be either is not a dock.
    for (const QString &name : *enabled) {
        const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        });
        if (plain)
            names.append(name);
    }
    return names;
}

QString objectPath(const QString &dockName)
{
    return QStringLiteral("/net/launchpad/plank/") + dockName;
}

std::optional<QStringList> persistentApplications(const QString &dockName)
{
    const auto reply = call(dockName, QStringLiteral("GetPersistentApplications"), {}, "as");
    if (!reply)
        return std::nullopt;
    return reply->first().toStringList();
}

bool add(const QString &dockName, const QString &uri)
{
    return booleanReply(dockName, QStringLiteral("Add"), uri).value_or(false);
}

bool remove(const QString &dockName, const QString &uri)
{
    return booleanReply(dockName, QStringLiteral("Remove"), uri).value_or(false);
}

std::optional<HoverPosition> hoverPosition(const QString &dockName, const QString &uri)
{
    // Plank answers its out-arguments first and its result last.
    const auto reply = call(dockName, QStringLiteral("GetHoverPosition"), {uri}, "iiib");
    if (!reply || !reply->at(3).toBool())
        return std::nullopt;
    const int edge = reply->at(2).toInt();
    if (edge < int(Edge::left) || edge > int(Edge::bottom))
        return std::nullopt;
    return HoverPosition{QPoint(reply->at(0).toInt(), reply->at(1).toInt()), Edge(edge)};
}

std::optional<HoverPosition> hoverPosition(const QString &uri)
{
    // Every click asks: without Plank, reading its settings would load GIO for nothing.
    if (!DesktopDocks::isRunning(DesktopDocks::Dock::plank))
        return std::nullopt;
    for (const QString &dockName : dockNames()) {
        if (auto position = hoverPosition(dockName, uri))
            return position;
    }
    return std::nullopt;
}

} // namespace PlankDock
