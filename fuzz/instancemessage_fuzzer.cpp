// SPDX-License-Identifier: GPL-3.0-or-later
// Any process of the user may connect to a running stack's instance socket and send anything.
// Each input goes whole through InstanceConnection, which frames the message and decodes its
// payload, over a socket pair; its bytes after the header also go to the decoder directly, so
// that inputs whose length field no longer fits still reach it.
#include "platform/instanceconnection.h"
#include "platform/instancemessage.h"
#include "platform/systemlog.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/socket.h>

namespace {

/** The connection logs every message it drops; millions of lines would only slow the run. */
class SilentLog final : public LogSink {
public:
    void write(const QString &) override {}
};

/** What the connection handed over for the bytes a client sent before it hung up, and
 *  whether it acknowledged it. */
struct Reception {
    std::optional<LaunchRequest> request;
    bool acknowledged = false;
};

Reception receive(const QByteArray &bytes)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    const UniqueFd client(ends[0]);
    // Inputs stay far below what the socket buffers, so one send takes them whole.
    if (::send(client.get(), bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        std::abort();
    ::shutdown(client.get(), SHUT_WR);

    Reception reception;
    bool finished = false;
    InstanceConnection connection(UniqueFd(ends[1]), nullptr);
    QObject::connect(&connection, &InstanceConnection::received,
                     [&](const LaunchRequest &request) { reception.request = request; });
    QObject::connect(&connection, &InstanceConnection::finished, [&] { finished = true; });
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    char answer = 0;
    reception.acknowledged = ::recv(client.get(), &answer, 1, 0) == 1 && answer == InstanceMessage::acknowledgement;
    return reception;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The connection's socket notifier and deadline need an event loop.
    static int argc = 1;
    static char name[] = "instancemessage_fuzzer";
    static char *argv[] = {name, nullptr};
    static const QCoreApplication *const application = new QCoreApplication(argc, argv);
    static SilentLog log;
    SystemLog::setSink(&log);
    return application == QCoreApplication::instance() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Larger messages are refused after their header; the rest of such an input is unread.
    if (size > std::size_t(InstanceMessage::headerSize + InstanceMessage::maximumPayload))
        return -1;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const Reception reception = receive(bytes);
    // The client learns that its request was taken exactly when it was.
    if (reception.acknowledged != reception.request.has_value())
        std::abort();
    // A request that was taken can be forwarded again as it is.
    if (reception.request) {
        const QByteArray again = InstanceMessage::encode(*reception.request);
        if (InstanceMessage::decode(QByteArrayView(again).sliced(InstanceMessage::headerSize)) != reception.request)
            std::abort();
    }

    if (bytes.size() > InstanceMessage::headerSize)
        InstanceMessage::decode(QByteArrayView(bytes).sliced(InstanceMessage::headerSize));
    return 0;
}
