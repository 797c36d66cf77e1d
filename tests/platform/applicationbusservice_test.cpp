// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationbusservice.h"

#include "instancechannelfixture.h"
#include "platform/desktopid.h"
#include "platform/instanceforwarder.h"
#include "support/capturinglog.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

/** Calls from a connection of its own, so the call travels through the bus daemon as a
 *  dock's would, and the daemon names this process as the sender. */
class ApplicationBusServiceTest : public InstanceChannelFixture {
protected:
    // The named connection has to go before the next test starts. connectToBus hands back an
    // existing connection for a known name, so the next test would otherwise get this one again,
    // together with any bus name it still owns, such as the one TakenBusNameLeavesTheSocket
    // registers.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(callerName);
        InstanceChannelFixture::TearDown();
    }

    // Qt keeps connections by name, so the calls made within one test share one connection and one
    // unique bus name, apart from the process's default session connection.
    static QDBusConnection caller() { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, callerName); }

    /** Calls the method and waits for the reply; the error's text, or empty. */
    static QString call(const QString &method, const QVariantList &arguments)
    {
        const QString id = DesktopId::fromBundleIdentifier(identifier());
        QDBusMessage message = QDBusMessage::createMethodCall(id, DesktopId::objectPath(id),
                                                              QStringLiteral("org.freedesktop.Application"), method);
        message.setArguments(arguments);
        // The called service lives in this same process. The call is therefore asynchronous, and
        // qWaitFor runs the event loop until the reply is there; a call that blocked would hold up
        // the loop that has to answer it.
        QDBusPendingCall reply = caller().asyncCall(message);
        if (!QTest::qWaitFor([&] { return reply.isFinished(); }, patienceMs))
            return QStringLiteral("no reply");
        return reply.isError() ? reply.error().message() : QString();
    }

    static inline const QString callerName = QStringLiteral("dock");
};

QVariantMap platformData(const char *key, const char *value)
{
    return {{QString::fromLatin1(key), QString::fromLatin1(value)}};
}

/** A structure of two integers, "(ii)" on the bus. */
QDBusArgument pair(int first, int second)
{
    QDBusArgument argument;
    // The begin and end calls turn the two integers into one value. A D-Bus variant holds exactly
    // one complete type, so two loose integers could not be wrapped in one.
    argument.beginStructure();
    argument << first << second;
    argument.endStructure();
    return argument;
}

} // namespace

TEST_F(ApplicationBusServiceTest, CallsBecomeRequestsFromTheCaller)
{
    LaunchRequest activateWithToken;
    activateWithToken.kind = LaunchRequest::Kind::activate;
    activateWithToken.activationToken = QStringLiteral("token-1");
    // Copied for its kind. The startup id is expected in the same field as the token, so receivers
    // of a request look in one place only.
    LaunchRequest activateWithStartupId = activateWithToken;
    activateWithStartupId.activationToken = QStringLiteral("startup-2");
    LaunchRequest open;
    open.kind = LaunchRequest::Kind::open;
    open.paths = {QStringLiteral("/home/u/Apps/Mail Tool.app"), QStringLiteral("application://org.Other.desktop"),
                  QStringLiteral("/opt/Editor.app")};
    LaunchRequest action;
    action.kind = LaunchRequest::Kind::action;
    action.action = QStringLiteral("new-stack");
    action.actionParameter = QStringLiteral("Work");
    LaunchRequest plainAction = action;
    plainAction.action = QStringLiteral("quit");
    // An invalid QVariant stands for no parameter. The case with an empty list and the one with a
    // structure as parameter both expect it, so the compound value is left out while the action
    // itself still arrives.
    plainAction.actionParameter = QVariant();

    const struct {
        const char *title;
        const char *method;
        QVariantList arguments;
        LaunchRequest expected;
    } cases[] = {
        {"activate with a token", "Activate", {platformData("activation-token", "token-1")}, activateWithToken},
        {"activate with a startup id", "Activate", {platformData("desktop-startup-id", "startup-2")}, activateWithStartupId},
        {"open keeps local files and desktop entries' URIs, as they came",
         "Open",
         {QStringList{QStringLiteral("file:///home/u/Apps/Mail%20Tool.app"), QStringLiteral("https://example.org/x.app"),
                      QStringLiteral("application://org.Other.desktop"), QStringLiteral("file://elsewhere/y.app"),
                      QStringLiteral("file://localhost/opt/Editor.app")},
          QVariantMap()},
         open},
        {"action with a parameter",
         "ActivateAction",
         {QStringLiteral("new-stack"), QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("Work")))}, QVariantMap()},
         action},
        {"action without a parameter", "ActivateAction", {QStringLiteral("quit"), QVariantList(), QVariantMap()}, plainAction},
        {"action with a compound parameter",
         "ActivateAction",
         {QStringLiteral("quit"), QVariantList{QVariant::fromValue(QDBusVariant(QVariant::fromValue(pair(3, 4))))},
          QVariantMap()},
         plainAction},
    };

    // Held for the whole loop, so that one channel answers the calls of all the cases.
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->onBus());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Cleared for each case, so that the front request below is the one this call made.
        requests().clear();
        EXPECT_EQ(call(QString::fromLatin1(c.method), c.arguments), QString());
        // Stops the test when nothing arrived, because front() on an empty list is undefined.
        ASSERT_TRUE(waitForRequests(1));
        LaunchRequest expected = c.expected;
        // Filled in here because it is the same for all cases and known only at run time: the
        // calling connection belongs to this process, so the sender's process id is our own.
        expected.senderPid = ::getpid();
        EXPECT_EQ(requests().front(), expected);
    }
}

TEST_F(ApplicationBusServiceTest, TakenBusNameLeavesTheSocket)
{
    const QString id = DesktopId::fromBundleIdentifier(identifier());
    // Registered from the second connection before the claim, so the channel finds the name owned
    // by somebody else.
    ASSERT_TRUE(caller().registerService(id));
    // Has to exist before claim(), which is when the line about the taken name is logged. The
    // whole list is compared below, so an extra line fails the test too.
    CapturingLog log;

    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->onBus());
    EXPECT_TRUE(channel->listens());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Umbel: instance channel: the bus name %1 is taken; "
                                                      "only the socket reaches this process")
                                           .arg(id)});

    // Runs in the background because the primary instance that has to accept it is this very
    // process.
    auto forward = forwardInBackground({});
    EXPECT_TRUE(answer(forward));
    EXPECT_TRUE(waitForRequests(1));
}

TEST_F(ApplicationBusServiceTest, WithoutASessionBusTheSocketServes)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points at a socket that nothing here creates. Removing the variable would not do, since
    // D-Bus libraries then look for the session bus in other places.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + path(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("UMBEL_LOG_STDERR"), QStringLiteral("1"));
    // A process of its own, as Qt keeps the session connection once it is made, and changing the
    // address in this process would come too late.
    QProcess primary;
    primary.setProcessEnvironment(environment);
    ASSERT_TRUE(startPrimaryProbe(primary));

    EXPECT_TRUE(InstanceForwarder::forward(bundle(), {}));
    // The probe is ended and waited for before its standard error is read, so that the output is
    // complete. The check is for a contained text, as other lines may stand around it.
    primary.kill();
    primary.waitForFinished(patienceMs);
    EXPECT_TRUE(primary.readAllStandardError().contains(
        "Umbel: instance channel: no session bus; only the socket reaches this process"));
}
