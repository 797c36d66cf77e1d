// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instanceforwarder.h"

#include "platform/fileuri.h"
#include "platform/instanceendpoint.h"
#include "platform/instancemessage.h"
#include "platform/log.h"
#include "platform/pointerprobe.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A full backlog clears as fast as the primary's event loop turns.
constexpr auto busyPatience = 500ms;
// A primary that holds its lock binds its socket right after taking it.
constexpr auto listenerPatience = 2s;
// A single deadline of this length covers both sending and waiting for the answer, so a slow send
// leaves less time for the acknowledgement.
constexpr auto acknowledgementPatience = 2s;
constexpr auto retryPause = 5ms;

/** The argument as an absolute path when it names something that exists, an "application://"
 *  URI as it is; else empty. */
QString handedOverItem(const QString &argument)
{
    // Options are dropped before any file lookup: "-x" is not handed over even when a file of that
    // name exists, while "./-x" is.
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
        return {};
    if (argument.startsWith(QLatin1String("application://")))
        return FileUri::handedOver(argument);
    // Resolved here because the receiver may run in another working folder: "../a.txt" given in
    // /home/u/docs becomes "/home/u/a.txt".
    const QString path = QDir::cleanPath(argument.startsWith(QLatin1String("file:"))
                                             ? FileUri::localPath(argument)
                                             : QDir::current().absoluteFilePath(argument));
    // Catches a file: URI that yields no absolute path, which stat would otherwise resolve against
    // the working folder.
    if (!QDir::isAbsolutePath(path))
        return {};
    struct stat status {};
    // stat follows symlinks, so a link whose target is gone counts as missing.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? path : QString();
}

int millisecondsUntil(Clock::time_point deadline)
{
    // The difference is negative once the deadline has passed, and poll would take a negative
    // timeout as endless; 3 ms too late therefore becomes 0, a check without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::max<decltype(left)>(left, 0));
}

/** A connected socket, or an invalid one when nobody (of this user) listens. */
UniqueFd connectTo(const InstanceEndpoint &endpoint, InstanceForwarder::Wait wait)
{
    const QByteArray path = QFile::encodeName(endpoint.socketPath);
    const sockaddr_un address = endpoint.socketAddress();
    const auto deadline = Clock::now() + (wait == InstanceForwarder::Wait::forListener ? listenerPatience : busyPatience);
    for (;;) {
        int error = 0;
        struct stat status {};
        // lstat looks at the entry itself, so a symlink at the socket's path is refused even when
        // it leads to a socket. The check is repeated on each try because the entry may appear or
        // change between tries.
        if (::lstat(path.constData(), &status) != 0) {
            error = errno;
        } else if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) {
            Log::note(QStringLiteral("instance channel: %1 is no socket of this user; not used")
                          .arg(Log::path(endpoint.socketPath)));
            return UniqueFd();
        } else {
            // Non-blocking, so that connect reports a full backlog as EAGAIN instead of sleeping
            // past the deadline.
            UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            if (socket.valid() && ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                return socket;
            // Read before `socket` goes out of scope, whose cleanup could change errno.
            error = errno;
        }
        const bool busy = error == EAGAIN || error == EINTR;
        // ENOENT means the socket is not bound yet. ECONNREFUSED means its file exists but nobody
        // listens, which also fits a file left by a process that died; only the deadline ends the
        // wait then.
        const bool notYetListening = (error == ENOENT || error == ECONNREFUSED) && wait == InstanceForwarder::Wait::forListener;
        if (!(busy || notYetListening) || Clock::now() >= deadline)
            return UniqueFd();
        std::this_thread::sleep_for(retryPause);
    }
}

bool sameUser(int socket)
{
    // For a connecting Unix socket the kernel reports the credentials the listener had when it
    // called listen.
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

/** Waits for the socket to be ready for `events`; false when the deadline passed first. */
bool ready(int socket, short events, Clock::time_point deadline)
{
    pollfd entry{socket, events, 0};
    int result;
    // The remaining time is computed anew after each interruption, so signals cannot stretch the
    // wait.
    do
        result = ::poll(&entry, 1, millisecondsUntil(deadline));
    while (result < 0 && errno == EINTR);
    // An error or hang-up also counts as ready; the caller's next send or recv then reports it.
    return result > 0;
}

bool sendAll(int socket, const QByteArray &message, Clock::time_point deadline)
{
    qsizetype sent = 0;
    while (sent < message.size()) {
        // Sends first and polls only when the socket takes nothing, and continues after a partial
        // write at the first unsent byte. MSG_NOSIGNAL turns a closed peer into an EPIPE error
        // instead of a SIGPIPE that would end the process.
        const ssize_t count = ::send(socket, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (count > 0)
            sent += count;
        else if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else if (!ready(socket, POLLOUT, deadline))
            return false;
    }
    return true;
}

bool acknowledged(int socket, Clock::time_point deadline)
{
    char answer = 0;
    for (;;) {
        const ssize_t count = ::recv(socket, &answer, 1, 0);
        if (count == 1)
            return answer == InstanceMessage::acknowledgement;
        // A count of 0 means the peer closed without answering, as it does for a refused message.
        // It is tested before errno, which recv sets only when it fails.
        if (count == 0 || (errno != EAGAIN && errno != EINTR) || !ready(socket, POLLIN, deadline))
            return false;
    }
}

} // namespace

namespace InstanceForwarder {

LaunchRequest startRequest(const QStringList &arguments)
{
    PointerProbe pointer(pointerBudget);
    return startRequest(arguments, pointer);
}

LaunchRequest startRequest(const QStringList &arguments, PointerProbe &pointer)
{
    LaunchRequest request;
    request.arguments = arguments;
    for (const QString &argument : arguments) {
        // `arguments` keeps everything while `paths` takes only the items found: "--new a.txt"
        // started in /tmp, where a.txt exists, gives two arguments, the one path "/tmp/a.txt" and
        // kind open.
        const QString path = handedOverItem(argument);
        if (!path.isEmpty())
            request.paths.append(path);
    }
    request.kind = request.paths.isEmpty() ? LaunchRequest::Kind::launch : LaunchRequest::Kind::open;
    request.launchedDesktopFile = qEnvironmentVariable("GIO_LAUNCHED_DESKTOP_FILE");
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    request.activationToken = token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
    // Read last, so that the file checks above run while the display's answer may still be on its
    // way.
    request.devicePointer = pointer.result();
    return request;
}

bool mayBeListening(const QString &bundlePath)
{
    const auto endpoint = InstanceEndpoint::find(bundlePath);
    struct stat status {};
    // Only the entry's existence is tested, so a socket file left by a dead process also gives
    // true and a forward may still fail.
    return endpoint && ::lstat(QFile::encodeName(endpoint->socketPath).constData(), &status) == 0;
}

bool forward(const QString &bundlePath, const LaunchRequest &request, Wait wait)
{
    const QByteArray message = InstanceMessage::encode(request);
    // The limit applies to the payload without its 8-byte header: a message of 65544 bytes still
    // passes, one of 65545 does not.
    if (message.size() - InstanceMessage::headerSize > qsizetype(InstanceMessage::maximumPayload)) {
        Log::note(QStringLiteral("instance channel: request too large to forward"));
        return false;
    }
    const auto endpoint = InstanceEndpoint::find(bundlePath);
    if (!endpoint)
        return false;
    const UniqueFd socket = connectTo(*endpoint, wait);
    if (!socket.valid())
        return false;
    // connectTo checked the owner of the socket file; this checks the process behind the
    // connection, as the file may have been replaced between lstat and connect.
    if (!sameUser(socket.get())) {
        Log::note(QStringLiteral("instance channel: the listener belongs to another user; nothing sent"));
        return false;
    }
    // Starts only after connecting, so with Wait::forListener the whole call can take about 4 s, 2
    // s for each phase.
    const auto deadline = Clock::now() + acknowledgementPatience;
    // False does not prove that the request was not taken, since the acknowledgement may merely
    // have come too late.
    return sendAll(socket.get(), message, deadline) && acknowledged(socket.get(), deadline);
}

} // namespace InstanceForwarder
