// SPDX-License-Identifier: GPL-3.0-or-later
#include "instancechannelfixture.h"

#include "platform/instanceforwarder.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// Lets a test claim an instance channel, record the requests it receives and send requests to it
// from another thread or process. The connection made in claim() fills a list in the fixture, and
// waitForRequests() runs the event loop until that list is long enough. A background forward has
// to be collected with answer(), which keeps the same loop turning, since the claimed channel
// answers from it. PrintTo spells out a request for failed expectations and leaves out optional
// parts that are unset.
void PrintTo(const LaunchRequest &request, std::ostream *out)
{
    *out << "{kind " << int(request.kind) << ", arguments ";
    PrintTo(request.arguments, out);
    *out << ", paths ";
    PrintTo(request.paths, out);
    *out << ", action " << request.action.toStdString() << ", parameter ";
    PrintTo(request.actionParameter, out);
    if (request.devicePointer) {
        *out << ", pointer ";
        PrintTo(*request.devicePointer, out);
    }
    if (request.senderPid)
        *out << ", sender " << *request.senderPid;
    *out << ", desktop file " << request.launchedDesktopFile.toStdString() << ", token "
         << request.activationToken.toStdString() << '}';
}

void InstanceChannelFixture::SetUp()
{
    TestHome::SetUp();
    QDir().mkpath(bundle());
}

QString InstanceChannelFixture::identifier()
{
    return QStringLiteral("der.uzarudi.dazad.channel-test-%1").arg(::getpid());
}

std::unique_ptr<InstanceChannel> InstanceChannelFixture::claim()
{
    auto channel = InstanceChannel::claim(bundle(), identifier());
    if (channel) {
        channel->publishOnBus();
        // No receiver object ends this connection, so the channel must be destroyed before the
        // fixture whose list it fills.
        QObject::connect(channel.get(), &InstanceChannel::requested, [this](const LaunchRequest &request) {
            m_requests.append(request);
        });
    }
    return channel;
}

bool InstanceChannelFixture::waitForRequests(qsizetype count)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, patienceMs);
}

std::future<bool> InstanceChannelFixture::forwardInBackground(const LaunchRequest &request)
{
    // Bundle and request are copied into the lambda, so the thread touches neither the fixture nor
    // the caller's request. The caller must keep the future: one from std::async waits for its
    // thread when destroyed.
    return std::async(std::launch::async, [bundle = bundle(), request] { return InstanceForwarder::forward(bundle, request); });
}

bool InstanceChannelFixture::answer(std::future<bool> &forward)
{
    // A wait of zero seconds only polls, which leaves the event loop free between checks. After a
    // timeout get() is skipped, because it would block that loop.
    const bool done = QTest::qWaitFor(
        [&] { return forward.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, patienceMs);
    return done && forward.get();
}

void InstanceChannelFixture::startProbe(QProcess &process, const QStringList &arguments)
{
    process.start(QStringLiteral(UMBEL_TEST_INSTANCE_PROBE), arguments);
}

bool InstanceChannelFixture::startPrimaryProbe(QProcess &process)
{
    startProbe(process, {QStringLiteral("primary"), bundle(), identifier()});
    const bool answered = QTest::qWaitFor([&] { return process.canReadLine(); }, patienceMs);
    return answered && process.readLine().trimmed() == "primary";
}

uid_t InstanceChannelFixture::unusedUid()
{
    // Counts up from an arbitrary start until the user database has no entry for the number.
    uid_t uid = 54321;
    while (::getpwuid(uid) != nullptr)
        ++uid;
    return uid;
}

bool InstanceChannelFixture::mayActAsAnotherUser()
{
    return ::geteuid() == 0;
}
