// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/privatesessionbus.h"

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

namespace {
// Kept to the end of the process on purpose: the daemon is told to end with it.
QProcess *busDaemon = nullptr;
} // namespace

QString PrivateSessionBus::address()
{
    static const QString started = [] {
        busDaemon = new QProcess;
        busDaemon->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        busDaemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        busDaemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        while (!busDaemon->canReadLine()) {
            if (!busDaemon->waitForReadyRead(20000))
                return QString();
        }
        const QString address = QString::fromUtf8(busDaemon->readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        return address;
    }();
    return started;
}
