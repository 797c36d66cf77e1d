// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instancechannel.h"

#include "instancechannelfixture.h"
#include "platform/instanceendpoint.h"
#include "platform/instanceforwarder.h"
#include "platform/instancemessage.h"
#include "platform/log.h"
#include "support/capturinglog.h"

#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using InstanceChannelTest = InstanceChannelFixture;

// Looks the endpoint up afresh on each call and gives an empty path when there is none, so the
// existence checks then simply fail.
QString socketPath(const QString &bundle)
{
    return InstanceEndpoint::find(bundle).value_or(InstanceEndpoint{}).socketPath;
}

// Sets fields of several types, so comparing a received request with it shows a loss on the way.
// The pointer's 812.5 would reveal rounding to whole numbers. No sender pid is set.
LaunchRequest sample()
{
    LaunchRequest request;
    request.kind = LaunchRequest::Kind::open;
    request.arguments = {QStringLiteral("--quiet"), QStringLiteral("Notes.app")};
    request.paths = {QStringLiteral("/home/someone/Notes.app")};
    request.devicePointer = QPointF(812.5, 1033);
    request.launchedDesktopFile = QStringLiteral("/usr/share/applications/der.uzarudi.dazad.desktop");
    request.activationToken = QStringLiteral("token-1");
    return request;
}

/** A client that speaks raw bytes: connects without the forwarder's checks. */
UniqueFd rawClient(const QString &bundle)
{
    // Dereferenced without a check: the endpoint must exist already, so call this only after a
    // successful claim().
    const sockaddr_un address = InstanceEndpoint::find(bundle)->socketAddress();
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A failed connect is reported as an invalid descriptor, which callers have to check for.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return UniqueFd();
    return socket;
}

/** Whether the server answered anything before it hung up. */
bool acknowledgedBeforeHangUp(int socket)
{
    // poll also wakes when the other side hangs up; recv then returns 0, which counts as no
    // answer. Silence for ten seconds gives false as well, so false alone does not prove that the
    // connection was closed.
    char byte = 0;
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, 10000) <= 0)
        return false;
    return ::recv(socket, &byte, 1, 0) == 1;
}

QByteArray framed(const QByteArray &payload)
{
    // The explicit length keeps the four zero bytes, which would otherwise end the string after
    // "UmbL". They are then overwritten with the payload's size, so 5 bytes give 00 00 00 05.
    QByteArray header("UmbL\0\0\0\0", 8);
    qToBigEndian(quint32(payload.size()), header.data() + 4);
    return header + payload;
}

/** A good payload with one field replaced. */
QByteArray payloadWith(const QString &key, const QCborValue &value)
{
    // Cuts off the header, swaps one value in the decoded map and encodes it again. The other
    // fields stay valid, so a refusal can only come from the new value. The result has no header;
    // pass it through framed() before sending.
    QCborMap map = QCborValue::fromCbor(InstanceMessage::encode(sample()).mid(InstanceMessage::headerSize)).toMap();
    map.insert(key, value);
    return map.toCborValue().toCbor();
}

} // namespace

TEST_F(InstanceChannelTest, SecondClaimIsRefusedWhileTheFirstLives)
{
    auto first = claim();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->listens());
    EXPECT_TRUE(first->onBus());
    EXPECT_TRUE(QFileInfo::exists(socketPath(bundle())));

    // This claim comes from the same process, so the guard must also hold between two channels of
    // one process.
    EXPECT_EQ(claim(), nullptr);

    // Destroying the channel must give up everything it held. The file check covers the socket,
    // and the next claim covers the lock and the bus name.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath(bundle())));
    const auto next = claim();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->listens());
    EXPECT_TRUE(next->onBus()) << "the first primary left the bus name behind";
}

TEST_F(InstanceChannelTest, ForwardedRequestArrivesWhole)
{
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);

    // The forward waits for an acknowledgement that the channel in this same process has to give,
    // so it runs in the background while the test goes on.
    auto forward = forwardInBackground(sample());
    EXPECT_TRUE(answer(forward));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(requests().front(), sample());
}

TEST_F(InstanceChannelTest, SecondStartForwardsWhatItWasStartedWith)
{
    const QString work = path(QStringLiteral("work"));
    QDir().mkpath(work + QStringLiteral("/Folder"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(work + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(path(QStringLiteral("Apps/Tool.app")));
    const QString tool = path(QStringLiteral("Apps/Tool.app"));

    // Arguments arrive unchanged, while paths holds just those that name something. In the second
    // case notes.txt and Folder/ resolve against the working directory, and missing.txt, which is
    // never created, is left out. One path is enough to make the kind open; without any it is
    // launch.
    const struct {
        const char *title;
        QStringList arguments;
        QList<std::pair<const char *, const char *>> environment;
        LaunchRequest::Kind kind;
        QStringList paths;
        QString desktopFile;
        QString token;
    } cases[] = {
        {"options only", {QStringLiteral("--quiet")}, {}, LaunchRequest::Kind::launch, {}, {}, {}},
        {"relative file and folder",
         {QStringLiteral("notes.txt"), QStringLiteral("--login"), QStringLiteral("Folder/"), QStringLiteral("missing.txt")},
         {},
         LaunchRequest::Kind::open,
         {work + QStringLiteral("/notes.txt"), work + QStringLiteral("/Folder")},
         {},
         {}},
        {"file URI", {QUrl::fromLocalFile(tool).toString()}, {}, LaunchRequest::Kind::open, {tool}, {}, {}},
        {"desktop entry's URI, as it came",
         {QStringLiteral("application://org.Mail.desktop")},
         {},
         LaunchRequest::Kind::open,
         {QStringLiteral("application://org.Mail.desktop")},
         {},
         {}},
        {"desktop entry and startup id",
         {},
         {{"GIO_LAUNCHED_DESKTOP_FILE", "/home/u/.local/share/applications/w.desktop"}, {"DESKTOP_STARTUP_ID", "id-7"}},
         LaunchRequest::Kind::launch,
         {},
         QStringLiteral("/home/u/.local/share/applications/w.desktop"),
         QStringLiteral("id-7")},
        {"activation token before startup id",
         {},
         {{"XDG_ACTIVATION_TOKEN", "token-3"}, {"DESKTOP_STARTUP_ID", "id-7"}},
         LaunchRequest::Kind::launch,
         {},
         {},
         QStringLiteral("token-3")},
    };

    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        requests().clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests may themselves run inside a desktop session that sets these. Left in place,
        // they would show up in the cases that expect an empty desktop file or token.
        for (const char *name : {"GIO_LAUNCHED_DESKTOP_FILE", "DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
            environment.remove(QString::fromLatin1(name));
        for (const auto &[name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        // A real process is needed, because working directory, environment and arguments are all
        // taken from the start itself.
        QProcess start;
        start.setWorkingDirectory(work);
        start.setProcessEnvironment(environment);
        startProbe(start, QStringList{QStringLiteral("forward"), bundle()} + c.arguments);
        // qWaitFor keeps this process's event loop running, so the channel can answer the probe. A
        // blocking waitForFinished would hold up the answer the probe is waiting for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return start.state() == QProcess::NotRunning; }, patienceMs));
        EXPECT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();

        ASSERT_TRUE(waitForRequests(1));
        // Refers into the list, so it must not be used after the clear() at the start of the next
        // round.
        const LaunchRequest &request = requests().front();
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.arguments, c.arguments);
        EXPECT_EQ(request.paths, c.paths);
        EXPECT_EQ(request.launchedDesktopFile, c.desktopFile);
        EXPECT_EQ(request.activationToken, c.token);
        EXPECT_FALSE(request.senderPid.has_value());
    }
}

TEST_F(InstanceChannelTest, KilledPrimaryBlocksNoLaterStart)
{
    QProcess primary;
    ASSERT_TRUE(startPrimaryProbe(primary));
    ASSERT_TRUE(QFileInfo::exists(socketPath(bundle())));
    ::kill(pid_t(primary.processId()), SIGKILL);
    // SIGKILL leaves no chance to clean up: the socket file stays, while the kernel releases locks
    // and open sockets. Waiting for the end makes sure that has happened before the claim below.
    ASSERT_TRUE(primary.waitForFinished(patienceMs));
    ASSERT_TRUE(QFileInfo::exists(socketPath(bundle()))) << "the killed primary should leave its socket file";

    // The file is there but nobody listens behind it, so the forward fails at once and can be
    // called directly.
    EXPECT_FALSE(InstanceForwarder::forward(bundle(), sample()));
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    // Binding to a path that exists fails, so listening shows that the dead primary's file was
    // replaced.
    EXPECT_TRUE(channel->listens());
    auto forward = forwardInBackground(sample());
    EXPECT_TRUE(answer(forward));
    EXPECT_TRUE(waitForRequests(1));
}

TEST_F(InstanceChannelTest, RunningPrimaryProcessTakesForwardsAndKeepsOthersOut)
{
    QProcess primary;
    ASSERT_TRUE(startPrimaryProbe(primary));
    EXPECT_EQ(claim(), nullptr);
    // Can be called directly, since the answer comes from another process and not from this one.
    EXPECT_TRUE(InstanceForwarder::forward(bundle(), sample()));
    primary.kill();
    primary.waitForFinished(patienceMs);
}

TEST_F(InstanceChannelTest, WaitingForwardReachesAPrimaryThatIsStillStarting)
{
    // Sets up the endpoint without claiming it, so there is a place to look but no listener.
    ASSERT_TRUE(InstanceEndpoint::prepare(bundle()).has_value());
    EXPECT_FALSE(InstanceForwarder::forward(bundle(), sample())) << "nobody listens yet";

    // The bundle is copied here, on the test's thread, so the background thread does not touch the
    // fixture.
    auto forward = std::async(std::launch::async, [bundle = bundle()] {
        return InstanceForwarder::forward(bundle, sample(), InstanceForwarder::Wait::forListener);
    });
    // The forward may try to connect before or after this claim; with Wait::forListener it must
    // succeed either way.
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(answer(forward));
    EXPECT_TRUE(waitForRequests(1));
}

TEST_F(InstanceChannelTest, BadInputIsLoggedAndIgnoredAndTheNextRequestArrives)
{
    const QByteArray good = InstanceMessage::encode(sample());
    // A header alone, announcing one byte more than the maximum. No payload follows, so it has to
    // be refused on the stated length without waiting for the rest.
    QByteArray oversized("UmbL\0\0\0\0", 8);
    qToBigEndian(InstanceMessage::maximumPayload + 1, oversized.data() + 4);
    // hangUp ends the client's input after the bytes; without it the connection stays open and the
    // channel must give up by itself. Five bytes of an 8-byte header, for instance, stop inside
    // the length field. In the case with bytes after the map, the length counts the extra "x", so
    // the framing is right and only the payload is wrong.
    const struct {
        const char *title;
        QByteArray bytes;
        bool hangUp;
        const char *line;
    } cases[] = {
        {"another protocol", QByteArrayLiteral("GET / HTTP/1.1\r\n\r\n"), true, "malformed request ignored"},
        {"oversized", oversized, false, "oversized request ignored"},
        {"cut short", good.left(good.size() - 3), true, "incomplete request dropped"},
        {"silent after half a header", good.left(5), false, "incomplete request dropped"},
        {"empty payload", framed({}), true, "malformed request ignored"},
        {"no CBOR", framed(QByteArrayLiteral("\xff\xff\xff\xff")), true, "malformed request ignored"},
        {"not a map", framed(QCborValue(QCborArray{1, 2}).toCbor()), true, "malformed request ignored"},
        {"bytes after the map", framed(payloadWith(QStringLiteral("kind"), QStringLiteral("launch")) + "x"), true,
         "malformed request ignored"},
        {"another version", framed(payloadWith(QStringLiteral("version"), 2)), true, "malformed request ignored"},
        {"unknown kind", framed(payloadWith(QStringLiteral("kind"), QStringLiteral("activate"))), true,
         "malformed request ignored"},
        {"arguments not texts", framed(payloadWith(QStringLiteral("arguments"), QCborArray{1})), true,
         "malformed request ignored"},
        {"pointer of one number", framed(payloadWith(QStringLiteral("pointer"), QCborArray{3.5})), true,
         "malformed request ignored"},
        {"token not a text", framed(payloadWith(QStringLiteral("activationToken"), 7)), true,
         "malformed request ignored"},
    };

    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        CapturingLog log;
        requests().clear();
        UniqueFd bad = rawClient(bundle());
        ASSERT_TRUE(bad.valid());
        // The channel may already have hung up; MSG_NOSIGNAL makes that an error to compare
        // instead of a SIGPIPE that ends the test run.
        ASSERT_EQ(::send(bad.get(), c.bytes.constData(), size_t(c.bytes.size()), MSG_NOSIGNAL), c.bytes.size());
        // Closes only the sending half: the channel sees the end of input, while this side can
        // still receive an answer for the last check.
        if (c.hangUp)
            ::shutdown(bad.get(), SHUT_WR);

        // While the bad client lingers, a good one is served.
        auto forward = forwardInBackground(sample());
        EXPECT_TRUE(answer(forward));
        ASSERT_TRUE(waitForRequests(1));
        // Exactly one request, so nothing of the bad client's was delivered.
        EXPECT_EQ(requests(), QList<LaunchRequest>{sample()});

        const QString line = QStringLiteral("Umbel: instance channel: ") + QString::fromLatin1(c.line);
        // The line for a client that stays silent comes only once the channel has given up on it,
        // possibly well after the good request was served.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines().contains(line); }, patienceMs))
            << log.lines().join(u'\n').toStdString();
        // This blocks the thread and with it the event loop, so it comes after the log line has
        // shown that the channel is done with the client.
        EXPECT_FALSE(acknowledgedBeforeHangUp(bad.get()));
    }
}

TEST_F(InstanceChannelTest, TooLargeARequestIsNotSent)
{
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    CapturingLog log;
    LaunchRequest request;
    // This argument alone fills the maximum, so the encoded map around it goes beyond the limit.
    request.arguments = {QString(int(InstanceMessage::maximumPayload), u'a')};

    // Called directly, which works because the request is turned down before anything has to be
    // answered by this thread.
    EXPECT_FALSE(InstanceForwarder::forward(bundle(), request));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Umbel: instance channel: request too large to forward")));
}

TEST_F(InstanceChannelTest, ForwarderRefusesASocketFileOfAnotherUser)
{
    if (!mayActAsAnotherUser())
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    // Changes only the file's owner. The channel keeps listening behind it, so the owner is the
    // one reason left to refuse.
    ASSERT_EQ(::lchown(QFile::encodeName(socketPath(bundle())).constData(), unusedUid(), unusedUid()), 0);
    CapturingLog log;

    // Refused before anything is sent: no acknowledgement, so nothing was delivered either.
    auto forward = forwardInBackground(sample());
    EXPECT_FALSE(answer(forward));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().contains(QStringLiteral("is no socket of this user")));
}

TEST_F(InstanceChannelTest, PrimaryLeavesASocketFileOfAnotherUserAlone)
{
    if (!mayActAsAnotherUser())
        GTEST_SKIP() << "giving a file to another user needs root";
    const InstanceEndpoint endpoint = *InstanceEndpoint::prepare(bundle());
    {
        // Closing a bound socket does not remove its file, so the end of this block leaves a stale
        // one, as a killed primary would.
        UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        const sockaddr_un address = endpoint.socketAddress();
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }
    const QByteArray socketFile = QFile::encodeName(endpoint.socketPath);
    ASSERT_EQ(::lchown(socketFile.constData(), unusedUid(), unusedUid()), 0);
    CapturingLog log;

    const auto channel = claim();
    ASSERT_NE(channel, nullptr) << "the lock is free, so this process is primary";
    // Being primary and listening are separate: the lock decides the first, the socket file the
    // second.
    EXPECT_FALSE(channel->listens());
    struct stat status {};
    ASSERT_EQ(::lstat(socketFile.constData(), &status), 0);
    // A file removed and bound again would belong to this process. The test runs as root, so
    // permissions would not have prevented that.
    EXPECT_EQ(status.st_uid, unusedUid());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Umbel: instance channel: %1 belongs to another user; not listening")
                                         .arg(Log::path(endpoint.socketPath))))
        << log.lines().join(u'\n').toStdString();
}

TEST_F(InstanceChannelTest, PrimaryDropsAClientOfAnotherUser)
{
    if (!mayActAsAnotherUser())
        GTEST_SKIP() << "acting as another user needs root";
    const auto channel = claim();
    ASSERT_NE(channel, nullptr);
    const InstanceEndpoint endpoint = *InstanceEndpoint::find(bundle());
    // Let the other user reach the socket: search rights on the way, the socket writable.
    const QStringList way = {home(), path(QStringLiteral(".run")), endpoint.folder};
    for (const QString &folder : way)
        ::chmod(QFile::encodeName(folder).constData(), 0711);
    ::chmod(QFile::encodeName(endpoint.socketPath).constData(), 0777);
    const sockaddr_un address = endpoint.socketAddress();
    LaunchRequest intruder;
    intruder.arguments = {QStringLiteral("--from-another-user")};
    // Encoded before the fork, because the child must not allocate: another thread may have held
    // the allocator's lock at that moment.
    const QByteArray message = InstanceMessage::encode(intruder);
    const uid_t other = unusedUid();
    CapturingLog log;

    // The child makes only system calls: it was forked from a process with threads.
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last, since without root's rights the groups could no longer be
        // changed. Exit codes tell the parent what happened: 3 the switch failed, 2 no connection,
        // 1 no acknowledgement, 0 acknowledged.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(other, other, other) != 0 || ::setresuid(other, other, other) != 0)
            ::_exit(3);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            ::_exit(2);
        ::send(socket, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
        // recv waits for an answer or a hang-up. _exit skips the exit handlers and buffers that
        // the child shares in copy with the test process.
        char answer = 0;
        ::_exit(::recv(socket, &answer, 1, 0) == 1 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    // Polls with WNOHANG so that the event loop can serve the child meanwhile. A blocking waitpid
    // would leave both waiting, the child for its answer and this process for the child.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, patienceMs));
    // Closed again before the checks below, which may leave the test early.
    for (const QString &folder : way)
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the test home lies where another user cannot reach it";
    // A child that could not change its user exits with 3 and fails here instead of being skipped.
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the other user's request was acknowledged";
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Umbel: instance channel: request from another user refused")));

    auto forward = forwardInBackground(sample());
    EXPECT_TRUE(answer(forward));
    ASSERT_TRUE(waitForRequests(1));
    // Holds the good request alone, which also shows that the other user's was never delivered.
    EXPECT_EQ(requests(), QList<LaunchRequest>{sample()});
}
