// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launcherentry.h"

#include "support/bussignals.h"
#include "support/testhome.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QTest>

#include <functional>

namespace {

// Checks the launcher entry from a dock's side of the session bus. The test subscribes on a second
// connection, publishes an entry, then applies a table of changes and compares each signal with a
// running copy of the full state. At the end it asks for the state with a method call, which must
// give the same map. Subscribing has to come before publishing, and the listener's connection is
// closed after each test.
const QString id = QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d");
const QString entryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

/** Listens from a connection of its own, so the signals travel through the bus daemon. */
class LauncherEntryTest : public TestHome {
protected:
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(listenerName);
        TestHome::TearDown();
    }
    // Qt keeps connections by name, so later calls give the one already open until TearDown()
    // disconnects it.
    static QDBusConnection listener() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, listenerName); }

    static inline const QString listenerName = QStringLiteral("dock");
};

QVariantMap propertiesIn(const QVariant &argument)
{
    // A nested a{sv} arrives as an undecoded QDBusArgument; the cast unpacks it into a map that
    // can be compared.
    return qdbus_cast<QVariantMap>(argument);
}

} // namespace

TEST_F(LauncherEntryTest, DocksHearTheWholeStateWithEveryChangeAndCanAskForIt)
{
    BusSignals updates(listener(), QDBusConnection::sessionBus().baseService(), entryInterface, QStringLiteral("Update"));
    ASSERT_TRUE(updates.listens());
    const auto entry = LauncherEntry::publish(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->applicationUri(), QStringLiteral("application://") + id + QStringLiteral(".desktop"));

    // The state before any change. Each signal must carry all of these keys, not just the changed
    // ones.
    QVariantMap state{
        {QStringLiteral("count"), qint64(0)},      {QStringLiteral("count-visible"), false},
        {QStringLiteral("progress"), 0.0},         {QStringLiteral("progress-visible"), false},
        {QStringLiteral("urgent"), false},         {QStringLiteral("quicklist"), QString()},
    };
    const struct {
        const char *title;
        std::function<void(LauncherEntry &)> change;
        // Empty when the step must send no signal.
        QVariantMap changed;
    } steps[] = {
        {"a count", [](LauncherEntry &e) { e.setCount(3); }, {{QStringLiteral("count"), qint64(3)}, {QStringLiteral("count-visible"), true}}},
        {"the same count again says nothing", [](LauncherEntry &e) { e.setCount(3); }, {}},
        {"progress beyond the end is the end",
         [](LauncherEntry &e) { e.setProgress(1.5); },
         {{QStringLiteral("progress"), 1.0}, {QStringLiteral("progress-visible"), true}}},
        {"urgent", [](LauncherEntry &e) { e.setUrgent(true); }, {{QStringLiteral("urgent"), true}}},
        {"a menu", [](LauncherEntry &e) { e.setQuicklist(QStringLiteral("/x/Menu")); }, {{QStringLiteral("quicklist"), QStringLiteral("/x/Menu")}}},
        {"no count hides the badge", [](LauncherEntry &e) { e.setCount(std::nullopt); }, {{QStringLiteral("count-visible"), false}}},
    };
    qsizetype expected = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.title);
        step.change(*entry);
        if (step.changed.isEmpty())
            continue;
        // insert() overwrites the keys it is given and keeps the rest. Hiding the badge therefore
        // leaves the count at 3 and turns only count-visible to false.
        state.insert(step.changed);
        // The second step sends nothing and does not raise the number, so the progress step waits
        // for two signals and reads index 1.
        ASSERT_TRUE(updates.waitFor(++expected));
        // Signals keep their order: one sent for the unchanged count would be read here.
        const QDBusMessage update = updates.received().at(expected - 1);
        ASSERT_EQ(update.signature(), QStringLiteral("sa{sv}"));
        EXPECT_EQ(update.arguments().at(0).toString(), entry->applicationUri());
        const QVariantMap heard = propertiesIn(update.arguments().at(1));
        EXPECT_EQ(heard, state);
        // Docks read the count as a 64-bit integer and the progress as a double.
        EXPECT_EQ(heard.value(QStringLiteral("count")).metaType(), QMetaType::fromType<qlonglong>());
        // Map equality cannot show this: QVariant compares numbers by value across numeric types,
        // so an int 3 would equal a 64-bit 3.
        EXPECT_EQ(heard.value(QStringLiteral("progress")).metaType(), QMetaType::fromType<double>());
    }

    // The object path comes from a received signal, so the query goes to the object that sends the
    // updates.
    QDBusMessage query = QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
                                                        updates.received().first().path(), entryInterface, QStringLiteral("Query"));
    // The entry answers from this thread's event loop. A blocking call would stop that loop and
    // wait for a reply that could not be sent.
    QDBusPendingCall reply = listener().asyncCall(query);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply.isFinished(); }, 20000));
    ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
    // value(0) gives an invalid variant when the reply has no argument, which fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(propertiesIn(reply.reply().arguments().value(0)), state);
}
