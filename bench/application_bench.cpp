// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-application figures on a desktop of its own (virtual X server, session bus, openbox, a
// dock window): a stack of 10 apps started by a Dock click, to its panel's first frame, next to
// the smallest Qt Widgets program to its first frame; a running stack's panel after an Activate
// over the bus; and an idle stack's processor time and memory, next to the memory of the
// smallest program that has done as much. Prints the figures; asserts nothing. Run from a
// Release build: bench/application.sh.
// Usage: application_bench <firstframe program> <idlefloor program> [runs] [idle seconds]
#include "benchprocess.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/desktopid.h"
#include "support/desktopsession.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"
#include "ui/sampleapps.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

/** Milliseconds from starting the program to the marker on its standard error. */
double coldStart(const QString &program, const QStringList &arguments, const QByteArray &marker)
{
    QProcess process;
    process.setProcessEnvironment(xcbEnvironment());
    QByteArray buffer;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const double ms = waitForMarker(process, marker, timer, buffer);
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    return ms;
}

/** Processor ticks (user + system) of the process so far. */
long long ticks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the line, counted after the name.
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

long long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // The sample apps' icons are drawn here; the processes measured get the X display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: application_bench <firstframe program> <idlefloor program> [runs] [idle seconds]\n", stderr);
        return 2;
    }
    const QString firstFrame = args[1];
    const QString idleFloor = args[2];
    const int runs = args.size() > 3 ? args[3].toInt() : 9;
    const int idleSeconds = args.size() > 4 ? args[4].toInt() : 60;

    QTemporaryDir home;
    useTestHome(home.path());
    DesktopSession session;
    if (!session.ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.problem()));
        return 1;
    }
    session.addDock(66);
    const QPoint onDock(640, DesktopSession::height - 30);
    session.xdotool({QStringLiteral("mousemove"), QString::number(onDock.x()), QString::number(onDock.y())});

    const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Bench")});
    const QString bundle = QString::fromUtf8(made.out).trimmed();
    const QString identifier = ApplicationBundle::identifier(bundle);
    StackStore(identifier).add(SampleApps::makeMany(home.path() + QStringLiteral("/Apps"), 10));
    const QString stack = bundle + QStringLiteral("/Contents/MacOS/Umbel");

    // Cold starts, side by side, after one of each to warm the file cache.
    coldStart(stack, {}, "panel: shown");
    coldStart(firstFrame, {}, "first frame");
    std::vector<double> umbel, minimal;
    for (int i = 0; i < runs; ++i) {
        umbel.push_back(coldStart(stack, {}, "panel: shown"));
        minimal.push_back(coldStart(firstFrame, {}, "first frame"));
    }
    std::printf("cold start to first frame, median of %d: stack of 10 apps %.1f ms, minimal Qt Widgets %.1f ms, ratio %.2f\n",
                runs, median(umbel), median(minimal), median(umbel) / median(minimal));

    // Warm clicks: Activate over the bus, to the panel's first frame; a second Activate closes it.
    QProcess running;
    running.setProcessEnvironment(xcbEnvironment());
    running.start(stack, {QStringLiteral("--quiet")});
    const QString desktopId = DesktopId::fromBundleIdentifier(identifier);
    QDBusConnection bus = QDBusConnection::sessionBus();
    DesktopSession::waitFor([&] { return bus.interface()->isServiceRegistered(desktopId).value(); });
    const auto activate = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(desktopId, DesktopId::objectPath(desktopId),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Activate"));
        call << QVariantMap();
        bus.call(call, QDBus::Block);
    };
    std::vector<double> warm;
    QByteArray buffer;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        activate();
        const double ms = waitForMarker(running, "panel: shown", timer, buffer);
        if (i > 0)
            warm.push_back(ms);
        QThread::msleep(300);
        activate();
        QThread::msleep(500);
    }
    std::printf("warm Dock click (Activate) to first frame, median of %d: %.1f ms\n", runs, median(warm));

    // Idle with the panel hidden, beside the floor program idling just as long.
    QProcess floor;
    floor.setProcessEnvironment(xcbEnvironment());
    QElapsedTimer floorTimer;
    floorTimer.start();
    floor.start(idleFloor, {});
    QByteArray floorOutput;
    waitForMarker(floor, "hidden", floorTimer, floorOutput);
    const qint64 pid = running.processId();
    const long long before = ticks(pid);
    QThread::sleep(static_cast<unsigned long>(idleSeconds));
    const long long after = ticks(pid);
    const double cpu = double(after - before) / double(sysconf(_SC_CLK_TCK)) / idleSeconds * 100;
    std::printf("idle for %d s with the panel hidden: %.3f %% of one core, %lld KiB resident\n", idleSeconds, cpu,
                residentKiB(pid));
    std::printf("the smallest Qt Widgets program that took a bus name and showed ten labelled icons, "
                "idle as long: %lld KiB resident\n",
                residentKiB(floor.processId()));
    for (QProcess *process : {&floor, &running}) {
        process->terminate();
        process->waitForFinished(10000);
    }
    return 0;
}
