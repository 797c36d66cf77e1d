// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/applicationstart.h"

#include "app/appdelegate.h"
#include "app/commandline.h"
#include "app/dbusmenuexporter.h"
#include "app/modelmenu.h"
#include "app/traydocktile.h"
#include "bundles/bundleinfo.h"
#include "bundles/desktoppresence.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "platform/dockpresence.h"
#include "platform/docktile.h"
#include "platform/entrydocktile.h"
#include "platform/instancechannel.h"
#include "platform/instanceforwarder.h"
#include "platform/launcherentry.h"
#include "platform/log.h"
#include "platform/mainbundle.h"
#include "platform/pointerprobe.h"
#include "platform/terminationsignals.h"
#include "platform/windowserver.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

QString infoText(const std::optional<QVariantMap> &info, const QString &key)
{
    return info ? info->value(key).toString() : QString();
}

/** Docks match windows to launchers by class and, on Wayland, by app id: both must be the
 *  desktop id before the application object connects to the display. */
void nameTheApplication(const QString &desktopId, const QString &version)
{
    QCoreApplication::setApplicationName(desktopId);
    QCoreApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(desktopId);
}

} // namespace

int ApplicationStart::run(int &argc, char **argv, const CommandLine &commandLine)
{
    const QString bundle = MainBundle::path();
    if (bundle.isEmpty()) {
        std::fputs("Umbel runs from its application bundle (Umbel.app/Contents/MacOS/Umbel).\n", stderr);
        return 1;
    }
    // The display is asked where the pointer is while the start goes on; only a forward waits.
    PointerProbe pointer(InstanceForwarder::pointerBudget);
    const QStringList &arguments = commandLine.arguments();
    // A bundle that already runs gets this start's request and shows what it asks for; this
    // process ends before it touches anything else.
    if (InstanceForwarder::mayBeListening(bundle)
        && InstanceForwarder::forward(bundle, InstanceForwarder::startRequest(arguments, pointer)))
        return 0;

    const auto info = BundleInfo::read(bundle);
    const QString identifier = infoText(info, QStringLiteral("CFBundleIdentifier"));
    const QString desktopId = DesktopId::fromBundleIdentifier(identifier);
    nameTheApplication(desktopId, infoText(info, QStringLiteral("CFBundleShortVersionString")));

    // The windows' instance name, handed to Qt as its -name argument: set as RESOURCE_NAME,
    // it would pass to every app the stack starts and give their windows the stack's class.
    QByteArray nameOption("-name");
    QByteArray instanceName = desktopId.toUtf8();
    std::vector<char *> qtArguments(argv, argv + argc);
    qtArguments.insert(qtArguments.begin() + 1, {nameOption.data(), instanceName.data()});
    qtArguments.push_back(nullptr);
    int qtArgumentCount = argc + 2;
    QApplication application(qtArgumentCount, qtArguments.data());
    QApplication::setQuitOnLastWindowClosed(false);
    // Repaired at every start, so a renamed or moved bundle shows its current name in the dock;
    // --refresh-dock-name asks for nothing more. The icon is left to the running stack.
    DesktopPresence::write(bundle, info.value_or(QVariantMap()), DesktopPresence::Icon::whenMissing);
    const ApplicationEntry entry(desktopId);

    // Another start may have become the bundle's process since the forward above found none.
    const std::unique_ptr<InstanceChannel> channel = InstanceChannel::claim(bundle, identifier);
    const LaunchRequest start = InstanceForwarder::startRequest(arguments, pointer);
    if (!channel) {
        InstanceForwarder::forward(bundle, start, InstanceForwarder::Wait::forListener);
        return 0;
    }
    AppDelegate delegate({bundle, start});
    if (!delegate.willFinishLaunching())
        return 0;
    QObject::connect(channel.get(), &InstanceChannel::requested, &delegate,
                     [&delegate](const LaunchRequest &request) { delegate.handle(request); });
    std::unique_ptr<DBusMenuExporter> quicklist;
    // All of it talks to other processes (the bus, the tray's host) and can wait for the panel.
    delegate.setAfterStart([&channel, &delegate, &entry, &quicklist, desktopId] {
        channel->publishOnBus();
        std::unique_ptr<LauncherEntry> launcher = LauncherEntry::publish(desktopId);
        std::unique_ptr<TrayDockTile> tray;
        // A dock shows the Dock menu in the launcher's own menu; only without one does a tray
        // icon stand in for the tile.
        if (DockPresence::found(WindowServer::system())) {
            quicklist = DBusMenuExporter::publish(delegate.launcherMenu(), DesktopId::objectPath(desktopId) + QStringLiteral("/Menu"));
            if (launcher && quicklist)
                launcher->setQuicklist(quicklist->path());
            Log::note(QStringLiteral("dock tile: the dock's launcher shows the Dock menu"));
        } else {
            tray = TrayDockTile::createIfAvailable();
            if (tray) {
                tray->setMenu(&delegate.dockTileMenu());
                tray->setOnClicked([&delegate] { delegate.dockTileClicked(); });
            }
            Log::note(tray ? QStringLiteral("dock tile: no dock found; a tray icon stands in")
                           : QStringLiteral("dock tile: no dock and no tray found"));
        }
        DockTile::install(std::make_unique<EntryDockTile>(entry, std::move(launcher), std::move(tray)));
    });
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &application, [](int) { QCoreApplication::quit(); });
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.didFinishLaunching(); });
    const int code = QApplication::exec();
    delegate.willTerminate();
    // The tile's bus objects and tray go while the application object still lives.
    DockTile::install(nullptr);
    return code;
}
