// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one key of a defaults domain over and over, as another Umbel process would:
//   defaultswriter <domain> <key> <count>
// stores 1, 2, … <count> under the key. Before each write it reads the key back: anything but
// its own last value means another writer's write lost this one. Prints "lost <n> failed <m>"
// and exits 0 only when both are 0.
#include "platform/defaults.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: defaultswriter <domain> <key> <count>\n", stderr);
        return 2;
    }
    Defaults defaults(QString::fromLocal8Bit(argv[1]));
    const QString key = QString::fromLocal8Bit(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    long lost = 0;
    long failed = 0;
    for (long value = 1; value <= count; ++value) {
        defaults.synchronize();
        if (defaults.integer(key) != value - 1)
            ++lost;
        if (!defaults.setValue(key, qint64(value)))
            ++failed;
    }
    std::printf("lost %ld failed %ld\n", lost, failed);
    return lost == 0 && failed == 0 ? 0 : 1;
}
