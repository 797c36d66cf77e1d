// SPDX-License-Identifier: GPL-3.0-or-later
// A process of a bundle as the instance channel sees it.
//   instanceprobe primary <bundle> <identifier>: claims the bundle, prints "primary" or
//     "secondary", and as primary serves until it is killed.
//   instanceprobe forward <bundle> [arguments...]: a later start; forwards its own request
//     and exits 0 when the primary took it, else 1.
#include "platform/instancechannel.h"
#include "platform/instanceforwarder.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "forward") == 0) {
        QStringList arguments;
        for (int i = 3; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const QString bundle = QString::fromLocal8Bit(argv[2]);
        return InstanceForwarder::forward(bundle, InstanceForwarder::startRequest(arguments)) ? 0 : 1;
    }
    if (argc != 4 || std::strcmp(argv[1], "primary") != 0) {
        std::fprintf(stderr, "usage: instanceprobe primary <bundle> <identifier> | forward <bundle> [arguments...]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const auto channel = InstanceChannel::claim(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (channel)
        channel->publishOnBus();
    std::printf("%s\n", channel ? "primary" : "secondary");
    std::fflush(stdout);
    return channel ? app.exec() : 0;
}
