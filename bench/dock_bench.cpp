// SPDX-License-Identifier: GPL-3.0-or-later
// A stack kept in the real Plank, on a desktop of its own: from an xdotool click on its icon to
// the panel's first frame, once through the bus (the entry is DBusActivatable: Plank calls
// Activate on the running stack) and once through the entry's Exec line (a second process hands
// the click to the running one); and what writing the stack's desktop entry and icon adds to a
// create or edit. Prints the figures; asserts nothing. Run from a Release build: bench/dock.sh.
// Usage: dock_bench [runs]
#include "benchprocess.h"
#include "bundles/desktoppresence.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "platform/plankdock.h"
#include "support/desktopsession.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"
#include "ui/sampleapps.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace {

/** Clicks the icon `runs + 1` times to open the panel (the first warms up), closing it with a
 *  second click each time; prints the median milliseconds from the click to the request
 *  reaching the stack and to the panel's first frame. */
void clicks(DesktopSession &session, QProcess &stack, const QString &desktopId, int runs, const char *path)
{
    std::vector<double> times;
    std::vector<double> requests;
    QByteArray buffer;
    const auto click = [&] { session.xdotool({QStringLiteral("click"), QStringLiteral("1")}); };
    // xdotool lingers about 100 ms after sending the click, so the clock is read while it runs.
    QProcess clicker;
    const auto clickNow = [&] {
        clicker.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    };
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        clickNow();
        const double arrived = waitForMarker(stack, "dock check", timer, buffer);
        const double ms = waitForMarker(stack, "panel: shown", timer, buffer);
        if (i > 0) {
            times.push_back(ms);
            requests.push_back(arrived);
        }
        clicker.waitForFinished(20000);
        DesktopSession::waitFor([&] { return !session.windowsOfClass(desktopId).isEmpty(); });
        click();
        DesktopSession::waitFor([&] { return session.windowsOfClass(desktopId).isEmpty(); });
    }
    std::printf("Plank click through %s, median of %d: %.1f ms to the first frame (the request reached the stack "
                "after %.1f ms)\n",
                path, runs, median(times), median(requests));
}

/** The entry as it is, without the line that makes docks call the stack over the bus. */
void dropBusActivation(const QString &entry)
{
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    file.close();
    text.replace("DBusActivatable=true\n", "");
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

} // namespace

int main(int argc, char **argv)
{
    // The sample apps' icons are drawn here; the processes measured get the X display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = args.size() > 1 ? args[1].toInt() : 9;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir home;
    useTestHome(home.path());
    DesktopSession session;
    const QString problem = session.ready() ? session.startPlank() : session.problem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Bench")});
    const QString bundle = QString::fromUtf8(made.out).trimmed();
    const QString identifier = ApplicationBundle::identifier(bundle);
    const QString desktopId = DesktopId::fromBundleIdentifier(identifier);
    StackStore(identifier).add(SampleApps::makeMany(home.path() + QStringLiteral("/Apps"), 10));
    const QString entry = ApplicationEntry(desktopId).path();
    const QString uri = QUrl::fromLocalFile(entry).toString();
    PlankDock::add(QStringLiteral("dock1"), uri);

    QProcess stack;
    stack.setProcessEnvironment(xcbEnvironment());
    stack.start(bundle + QStringLiteral("/Contents/MacOS/Umbel"), {QStringLiteral("--quiet")});
    QDBusConnection bus = QDBusConnection::sessionBus();
    DesktopSession::waitFor([&] { return bus.interface()->isServiceRegistered(desktopId).value(); });
    std::optional<PlankDock::HoverPosition> hover;
    DesktopSession::waitFor([&] {
        const auto now = PlankDock::hoverPosition(uri);
        const bool settled = now && now == hover;
        hover = now;
        return settled;
    });
    if (!hover) {
        std::fputs("Plank does not show the stack\n", stderr);
        return 1;
    }
    session.xdotool({QStringLiteral("mousemove"), QString::number(hover->point.x()),
                     QString::number(session.dockWindow().center().y())});

    clicks(session, stack, desktopId, runs, "the bus (Activate)");
    dropBusActivation(entry);
    // Plank reads the changed entry by itself; give it a moment, as a user's next click would.
    QThread::sleep(2);
    clicks(session, stack, desktopId, runs, "Exec (a second process hands it over)");
    stack.terminate();
    stack.waitForFinished(10000);

    std::vector<double> writes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        DesktopPresence::write(bundle, DesktopPresence::Icon::fromBundle);
        writes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("desktop entry, service file and icon written for a create or edit, median of %d: %.2f ms\n", runs,
                median(writes));
    return 0;
}
