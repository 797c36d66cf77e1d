// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dbusmenuexporter.h"

#include "app/dbusmenuitem.h"
#include "app/modelmenu.h"
#include "support/bussignals.h"

#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Publishes a small menu on the session bus and reads, clicks and refreshes it from a second
// connection, as a dock would. The fixture's fields are the model: the builder lambda reads them
// whenever the menu is made, and the perform lambda records the action and may change them.
// Replies come back as D-Bus structures, which are flattened to text lines so that a whole tree
// can be compared at once. Tests that expect a signal must start listening before they cause the
// change.
const QString menuPath = QStringLiteral("/test/Menu");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

/** "<depth spaces><id> key=value …" for the item and every item below it, keys sorted. */
void describe(const QDBusArgument &item, int depth, QStringList &lines)
{
    // Reads must follow the wire order of "(ia{sv}av)": the id, the properties, then the array of
    // children.
    int id = -1;
    QVariantMap properties;
    item.beginStructure();
    item >> id >> properties;
    QString line = QString(depth, u' ') + QString::number(id);
    // QVariantMap iterates in key order, which keeps the text the same whatever order the
    // properties were sent in.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        line += u' ' + it.key() + u'=' + it.value().toString();
    lines.append(line);
    item.beginArray();
    while (!item.atEnd()) {
        // Children travel as variants because the type cannot name itself. Each is unwrapped
        // twice, to a QDBusVariant and then to the QDBusArgument inside, before the recursion.
        QDBusVariant child;
        item >> child;
        describe(child.variant().value<QDBusArgument>(), depth + 1, lines);
    }
    item.endArray();
    item.endStructure();
}

/** A Dock menu in small: a command, a submenu of choices, a toggle, a disabled command and a
 *  title with the characters both mnemonic schemes treat specially. Calls come from a
 *  connection of their own, through the bus daemon, as a dock's do. */
class DBusMenuExporterTest : public ::testing::Test {
protected:
    // Publishing does not build the menu, so a test can still count builds from zero after this.
    void SetUp() override
    {
        menu = std::make_unique<ModelMenu>(
            [this] {
                using namespace MenuItems;
                // Counts builds, which is how a test tells a cached read from a new one.
                ++made;
                return QList<MenuItem>{
                    command(QStringLiteral("Open All"), QStringLiteral("open-all")),
                    separator(),
                    submenu(QStringLiteral("View"),
                            {choice(QStringLiteral("Grid"), QStringLiteral("set-layout"), QStringLiteral("grid"), layout == QLatin1String("grid")),
                             choice(QStringLiteral("Fan"), QStringLiteral("set-layout"), QStringLiteral("fan"), layout == QLatin1String("fan"))}),
                    toggle(QStringLiteral("Show Labels"), QStringLiteral("toggle-labels"), labels),
                    command(QStringLiteral("Check for Updates…"), QStringLiteral("check"), false),
                    command(QStringLiteral("Save & Quit_now"), QStringLiteral("quit")),
                };
            },
            [this](const QString &action, const QVariant &value) {
                // Commands and toggles carry no value and are recorded by name alone; a choice is
                // recorded with its value, as in "set-layout fan".
                performed.append(value.isValid() ? action + u' ' + value.toString() : action);
                // The next build compares against this field, so clicking Fan moves the check mark
                // from item 4 to item 5.
                if (action == QLatin1String("set-layout"))
                    layout = value.toString();
            });
        exporter = DBusMenuExporter::publish(*menu, menuPath);
        ASSERT_NE(exporter, nullptr);
    }
    void TearDown() override
    {
        // The exporter was published from the menu, so it goes while the menu still exists.
        // Closing the named connection makes the next test open a new one.
        exporter.reset();
        QDBusConnection::disconnectFromBus(dockName);
    }

    // Qt returns the existing connection when the name is already in use, so the calls and signal
    // listeners of one test share a single connection.
    static QDBusConnection dock() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, dockName); }
    /** The reply, or an error message when none came. */
    static QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        // The exporter is addressed by the unique name of the session connection, so no service
        // name has to be registered.
        QDBusMessage message = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), menuPath,
                                                              menuInterface, method);
        message.setArguments(arguments);
        // The exporter answers from this same thread. A blocking call would stop the event loop
        // that has to handle it, so the call is asynchronous and qWaitFor keeps events running for
        // up to 20 seconds.
        QDBusPendingCall reply = dock().asyncCall(message);
        if (!QTest::qWaitFor([&] { return reply.isFinished(); }, 20000))
            return QDBusMessage::createError(QStringLiteral("test.NoReply"), method);
        return reply.reply();
    }
    static QStringList layoutOf(int id, int depth, const QStringList &names = {})
    {
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), {id, depth, names});
        // The signature is checked before decoding, since describe() relies on that exact shape. A
        // failed call gives one line holding the error message.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u(ia{sv}av)"))
            return {reply.errorMessage()};
        QStringList lines;
        // Argument 0 is the unsigned number in front of the tree; the root item is argument 1.
        describe(reply.arguments().at(1).value<QDBusArgument>(), 0, lines);
        return lines;
    }
    static QDBusMessage click(int id)
    {
        // The argument types decide the signature: the wrapped payload is sent as a variant and 0u
        // as an unsigned integer.
        return call(QStringLiteral("Event"), {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u});
    }

    static inline const QString dockName = QStringLiteral("dock");
    QString layout = QStringLiteral("grid");
    bool labels = false;
    int made = 0;
    QStringList performed;
    // Declared before the exporter, so it is destroyed after it even if TearDown did not run.
    std::unique_ptr<ModelMenu> menu;
    std::unique_ptr<DBusMenuExporter> exporter;
};

} // namespace

// Ids are given depth first: View is 3, its choices are 4 and 5, and Show Labels continues with 6.
// A property at its default is left out, so "enabled" appears just on the disabled item. The
// ampersand stays single while the underscore is doubled, because underscores mark mnemonics in
// this protocol.
TEST_F(DBusMenuExporterTest, DocksReadTheMenuAsItStands)
{
    EXPECT_EQ(layoutOf(0, -1), (QStringList{
                                   QStringLiteral("0 children-display=submenu"),
                                   QStringLiteral(" 1 label=Open All"),
                                   QStringLiteral(" 2 type=separator"),
                                   QStringLiteral(" 3 children-display=submenu label=View"),
                                   QStringLiteral("  4 label=Grid toggle-state=1 toggle-type=checkmark"),
                                   QStringLiteral("  5 label=Fan toggle-state=0 toggle-type=checkmark"),
                                   QStringLiteral(" 6 label=Show Labels toggle-state=0 toggle-type=checkmark"),
                                   QStringLiteral(" 7 enabled=false label=Check for Updates…"),
                                   QStringLiteral(" 8 label=Save & Quit__now"),
                               }));
    EXPECT_EQ(layoutOf(3, 0, {QStringLiteral("label")}), QStringList{QStringLiteral("3 label=View")}) << "no children asked for";
    // View has no toggle state, so its own line is the bare id while its children still report
    // theirs.
    EXPECT_EQ(layoutOf(3, 1, {QStringLiteral("toggle-state")}),
              (QStringList{QStringLiteral("3"), QStringLiteral(" 4 toggle-state=1"), QStringLiteral(" 5 toggle-state=0")}));
    EXPECT_EQ(layoutOf(99, -1).size(), 1) << "an unknown item is an error";

    // Item 1 is enabled, which is the default, so it returns with an empty map. The unknown 99 is
    // dropped from the reply instead of failing the whole call.
    const QDBusMessage group = call(QStringLiteral("GetGroupProperties"),
                                    {QVariant::fromValue(QList<int>{1, 7, 99}), QStringList{QStringLiteral("enabled")}});
    ASSERT_EQ(group.signature(), QStringLiteral("a(ia{sv})")) << group.errorMessage().toStdString();
    const auto items = qdbus_cast<QList<DBusMenuItem>>(group.arguments().at(0));
    EXPECT_EQ(items, (QList<DBusMenuItem>{{1, {}}, {7, {{QStringLiteral("enabled"), false}}}}));

    const QDBusMessage label = call(QStringLiteral("GetProperty"), {6, QStringLiteral("label")});
    EXPECT_EQ(label.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("Show Labels"));
}

TEST_F(DBusMenuExporterTest, TheMenuIsMadeOnlyWhenADockFirstAsksForIt)
{
    EXPECT_EQ(made, 0) << "publishing made the menu";
    // Asking for a submenu by id, without reading the root first, must be enough to build the menu
    // and number its items.
    EXPECT_EQ(layoutOf(3, 0, {QStringLiteral("label")}), QStringList{QStringLiteral("3 label=View")});
    EXPECT_EQ(made, 1);
    layoutOf(0, -1);
    EXPECT_EQ(made, 1) << "reading again made it again";
}

TEST_F(DBusMenuExporterTest, AClickInTheDockTriggersTheActionAndTheDockHearsTheChange)
{
    // Listening starts before the click; a signal sent earlier would be missed.
    BusSignals updates(dock(), QDBusConnection::sessionBus().baseService(), menuInterface, QStringLiteral("LayoutUpdated"));
    ASSERT_TRUE(updates.listens());

    EXPECT_EQ(click(5).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(performed, QStringList{QStringLiteral("set-layout fan")});
    ASSERT_TRUE(updates.waitFor(1)) << "the choice moved its check mark";
    EXPECT_EQ(layoutOf(3, 1, {QStringLiteral("toggle-state")}),
              (QStringList{QStringLiteral("3"), QStringLiteral(" 4 toggle-state=0"), QStringLiteral(" 5 toggle-state=1")}));

    // Disabled items, submenus and separators do nothing; an unknown item is an error.
    for (const int id : {7, 3, 2})
        EXPECT_EQ(click(id).type(), QDBusMessage::ReplyMessage) << id;
    EXPECT_EQ(click(99).type(), QDBusMessage::ErrorMessage);
    // Still the single entry from the first click, so none of the four later ones reached the
    // perform lambda.
    EXPECT_EQ(performed, QStringList{QStringLiteral("set-layout fan")});
}

TEST_F(DBusMenuExporterTest, AboutToShowMakesTheMenuAgainAndTellsWhetherItChanged)
{
    BusSignals updates(dock(), QDBusConnection::sessionBus().baseService(), menuInterface, QStringLiteral("LayoutUpdated"));
    ASSERT_TRUE(updates.listens());

    EXPECT_EQ(call(QStringLiteral("AboutToShow"), {0}).arguments().value(0), QVariant(false));
    // Changed behind the exporter's back, with no action performed. The next AboutToShow has to
    // find the difference by building the menu again.
    labels = true;
    EXPECT_EQ(call(QStringLiteral("AboutToShow"), {0}).arguments().value(0), QVariant(true));
    ASSERT_TRUE(updates.waitFor(1));
    EXPECT_EQ(layoutOf(6, 0, {QStringLiteral("toggle-state")}), QStringList{QStringLiteral("6 toggle-state=1")});

    // The reply holds two lists, the ids that need an update and the ids that were not found.
    // Items 0 and 3 are known and unchanged, so just 99 is reported, in the second list.
    const QDBusMessage group = call(QStringLiteral("AboutToShowGroup"), {QVariant::fromValue(QList<int>{0, 3, 99})});
    ASSERT_EQ(group.signature(), QStringLiteral("aiai")) << group.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().at(0)), QList<int>()) << "nothing changed since";
    EXPECT_EQ(qdbus_cast<QList<int>>(group.arguments().at(1)), QList<int>{99});
}
