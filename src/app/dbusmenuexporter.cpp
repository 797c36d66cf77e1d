// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dbusmenuexporter.h"

#include "app/dbusmenuitem.h"
#include "platform/log.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>
#include <QTimer>

#include <utility>

namespace {

// Serves a QMenu on the session bus, so that another process can draw it and send its clicks back.
// handleMessage() passes each call to answer(), which looks ids up in m_layout, a snapshot of the
// menu. refresh() takes that snapshot anew, and when it differs from the last one raises
// m_revision and signals the change. event() carries what happened on the other side back to the
// QMenu and its actions.
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The argument types declared here must agree with the signatures answer() compares: GetLayout's
// i, i and as are its "iias".
const char *const introspection = R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/><arg type="as" name="propertyNames" direction="in"/><arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/></method>
  <method name="GetGroupProperties"><arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/><arg type="a(ia{sv})" name="properties" direction="out"/></method>
  <method name="GetProperty"><arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/><arg type="v" name="value" direction="out"/></method>
  <method name="Event"><arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/><arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/></method>
  <method name="EventGroup"><arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/></method>
  <method name="AboutToShow"><arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/></method>
  <method name="AboutToShowGroup"><arg type="ai" name="ids" direction="in"/><arg type="ai" name="updatesNeeded" direction="out"/><arg type="ai" name="idErrors" direction="out"/></method>
  <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/></signal>
  <signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
  <signal name="ItemActivationRequested"><arg type="i" name="id"/><arg type="u" name="timestamp"/></signal>
</interface>
)xml";

QVariantMap menuProperties()
{
    // The C++ types decide the types on the bus: 3u goes out as the declared "u", where a plain 3
    // would go out as "i".
    return {
        {QStringLiteral("Version"), 3u},
        {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
        {QStringLiteral("Status"), QStringLiteral("normal")},
        {QStringLiteral("IconThemePath"), QStringList()},
    };
}

QDBusMessage unknownItem(const QDBusMessage &message, int id)
{
    return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no menu item %1").arg(id));
}

} // namespace

DBusMenuExporter::DBusMenuExporter(QMenu &menu, QString path)
    : m_menu(&menu)
    , m_path(std::move(path))
{
}

std::unique_ptr<DBusMenuExporter> DBusMenuExporter::publish(QMenu &menu, const QString &path)
{
    DBusMenuItem::registerType();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log::note(QStringLiteral("dock menu: no session bus; docks show the entry's actions only"));
        return nullptr;
    }
    std::unique_ptr<DBusMenuExporter> exporter(new DBusMenuExporter(menu, path));
    if (!bus.registerVirtualObject(path, exporter.get())) {
        Log::note(QStringLiteral("dock menu: the object path %1 is not free").arg(path));
        return nullptr;
    }
    return exporter;
}

DBusMenuExporter::~DBusMenuExporter()
{
    // Frees the path, so that a later publish() can register it again.
    QDBusConnection::sessionBus().unregisterObject(m_path);
}

QString DBusMenuExporter::introspect(const QString &) const
{
    return QString::fromLatin1(introspection);
}

bool DBusMenuExporter::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QDBusMessage reply = answer(message);
    // An empty message from answer() means the call is not one of this object's; returning false
    // leaves the error reply to Qt.
    if (reply.type() == QDBusMessage::InvalidMessage)
        return false;
    QDBusConnection(connection).send(reply);
    return true;
}

QDBusMessage DBusMenuExporter::answer(const QDBusMessage &message)
{
    if (message.interface() == propertiesInterface)
        return answerProperties(message);
    // D-Bus lets a caller omit the interface, so an empty one is accepted and the method name
    // alone decides.
    if (message.interface() != menuInterface && !message.interface().isEmpty())
        return {};
    // The menu is first read when somebody asks for it, not in publish(). Without this the first
    // GetLayout would find no ids.
    if (!m_read)
        refresh(0);
    const QString &method = message.member();
    const QVariantList arguments = message.arguments();
    const auto intAt = [&arguments](qsizetype index) { return arguments.value(index).toInt(); };
    const auto idsAt = [&arguments](qsizetype index) { return qdbus_cast<QList<int>>(arguments.value(index)); };

    // The signature is compared before the arguments are touched, so at(2) is in range and of the
    // expected type. A mismatch falls through to the empty message at the end.
    if (method == QLatin1String("GetLayout") && message.signature() == QLatin1String("iias")) {
        if (!m_layout.contains(intAt(0)))
            return unknownItem(message, intAt(0));
        return message.createReply({m_revision, QVariant::fromValue(m_layout.tree(intAt(0), intAt(1), arguments.at(2).toStringList()))});
    }
    if (method == QLatin1String("GetGroupProperties") && message.signature() == QLatin1String("aias")) {
        QList<DBusMenuItem> items;
        // An id that has gone is left out instead of failing the call: for ids 0 and 99 with no
        // item 99, the reply holds item 0 alone.
        for (const int id : idsAt(0)) {
            if (m_layout.contains(id))
                items.append({id, m_layout.properties(id, arguments.at(1).toStringList())});
        }
        return message.createReply(QVariant::fromValue(items));
    }
    if (method == QLatin1String("GetProperty") && message.signature() == QLatin1String("is")) {
        const QVariantMap properties = m_layout.properties(intAt(0), {arguments.at(1).toString()});
        // Tested before first(), which needs at least one entry.
        if (properties.isEmpty())
            return unknownItem(message, intAt(0));
        // The wrapper makes the value travel as a variant, the declared "v", instead of as its own
        // bare type.
        return message.createReply(QVariant::fromValue(QDBusVariant(properties.first())));
    }
    if (method == QLatin1String("Event") && message.signature() == QLatin1String("isvu")) {
        if (!event(intAt(0), arguments.at(1).toString()))
            return unknownItem(message, intAt(0));
        return message.createReply();
    }
    if (method == QLatin1String("EventGroup") && message.signature() == QLatin1String("a(isvu)")) {
        QList<int> errors;
        // The array of structures arrives undecoded and is read by hand. It is const so that
        // beginStructure() and endStructure() choose their reading overloads.
        const QDBusArgument events = arguments.at(0).value<QDBusArgument>();
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString eventId;
            QDBusVariant data;
            uint timestamp = 0;
            events.beginStructure();
            // All four fields are read in the order of "isvu", though only the id and the event
            // name are used.
            events >> id >> eventId >> data >> timestamp;
            events.endStructure();
            // An unknown id is collected and the rest of the batch still runs.
            if (!event(id, eventId))
                errors.append(id);
        }
        events.endArray();
        return message.createReply(QVariant::fromValue(errors));
    }
    if (method == QLatin1String("AboutToShow") && message.signature() == QLatin1String("i")) {
        if (!m_layout.contains(intAt(0)))
            return unknownItem(message, intAt(0));
        // The answer is refresh()'s own result: true when the menu differs from the snapshot the
        // caller could have read.
        return message.createReply(refresh(intAt(0)));
    }
    if (method == QLatin1String("AboutToShowGroup") && message.signature() == QLatin1String("ai")) {
        QList<int> updated;
        QList<int> errors;
        // Each refresh() may replace m_layout, so every id is looked up in the snapshot current at
        // its turn.
        for (const int id : idsAt(0)) {
            if (!m_layout.contains(id))
                errors.append(id);
            else if (refresh(id))
                updated.append(id);
        }
        return message.createReply({QVariant::fromValue(updated), QVariant::fromValue(errors)});
    }
    return {};
}

QDBusMessage DBusMenuExporter::answerProperties(const QDBusMessage &message) const
{
    const QVariantList arguments = message.arguments();
    if (arguments.value(0).toString() != menuInterface)
        return message.createErrorReply(QDBusError::UnknownInterface, arguments.value(0).toString());
    if (message.member() == QLatin1String("GetAll"))
        return message.createReply(menuProperties());
    const QVariantMap properties = menuProperties();
    if (message.member() == QLatin1String("Get") && properties.contains(arguments.value(1).toString()))
        return message.createReply(QVariant::fromValue(QDBusVariant(properties.value(arguments.value(1).toString()))));
    // Reached by Set as well as by Get for a name that menuProperties() lacks.
    return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("read-only properties"));
}

bool DBusMenuExporter::refresh(int id)
{
    // The first reading has no layout to name the menu yet.
    QMenu *menu = id == 0 || !m_read ? m_menu.data() : m_layout.menu(id);
    // An id without a menu of its own has nothing to refresh, and the snapshot below needs the
    // root menu whichever id was asked for.
    if (!menu || !m_menu)
        return false;
    // Emitted before the snapshot is taken, so that slots which fill or update the menu on this
    // signal have run and their changes are included.
    Q_EMIT menu->aboutToShow();
    DBusMenuLayout layout(*m_menu);
    // Compared before the move below overwrites the old snapshot. The whole tree is compared, even
    // when a single submenu was asked for.
    const bool changed = !(layout == m_layout);
    m_layout = std::move(layout);
    // Nobody has seen the menu before its first reading, so nobody needs telling.
    if (!std::exchange(m_read, true) || !changed)
        return false;
    // The first reading leaves the revision alone; a later one with a changed item raises it by
    // one, and one without changes sends nothing.
    ++m_revision;
    QDBusMessage updated = QDBusMessage::createSignal(m_path, menuInterface, QStringLiteral("LayoutUpdated"));
    // Parent 0 names the root, so listeners fetch the whole layout again.
    updated << m_revision << 0;
    QDBusConnection::sessionBus().send(updated);
    return true;
}

bool DBusMenuExporter::event(int id, const QString &eventId)
{
    // False is kept for unknown ids, which the callers report as errors. An event name not handled
    // below is accepted and ignored.
    if (!m_layout.contains(id))
        return false;
    if (eventId == QLatin1String("opened")) {
        refresh(id);
    } else if (eventId == QLatin1String("closed")) {
        if (QMenu *menu = m_layout.menu(id))
            Q_EMIT menu->aboutToHide();
    } else if (eventId == QLatin1String("clicked")) {
        // The action is asked for its present state, since it may have been disabled after the
        // snapshot was taken. A click on a disabled item or a submenu counts as handled but
        // triggers nothing.
        QAction *action = m_layout.action(id);
        if (!action || !action->isEnabled() || action->menu())
            return true;
        action->trigger();
        // The dock's menu closed with the click; what the action changed shows the next time.
        if (m_menu)
            Q_EMIT m_menu->aboutToHide();
        // Run from the event loop, after the click has been answered. With this object as context,
        // the call is dropped if the exporter is destroyed first.
        QTimer::singleShot(0, this, [this] { refresh(0); });
    }
    return true;
}
