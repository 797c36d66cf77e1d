// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstore.h"
#include "platform/applicationentry.h"
#include "platform/defaults.h"
#include "platform/desktopentryformat.h"
#include "platform/applicationbundle.h"
#include "platform/desktopid.h"
#include "stackprocess.h"
#include "panel/panelmetrics.h"
#include "support/bussignals.h"
#include "support/desktopsession.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"
#include "ui/contentgeometry.h"
#include "ui/sampleapps.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <csignal>

namespace {

// Where the test dock is, and a point on it and one far from it, in X coordinates.
constexpr int dockDepth = 66;
const QPoint onDock(640, DesktopSession::height - 30);
const QPoint awayFromDock(300, 200);

const QRegularExpression shown(QStringLiteral("^Umbel: panel: shown at (-?\\d+), (-?\\d+), (\\d+)×(\\d+) pt$"));
const QRegularExpression xtermRuns(QStringLiteral("^Umbel: panel: running: XTerm$"));
const QRegularExpression xtermEnded(QStringLiteral("^Umbel: panel: not running: XTerm$"));
const QRegularExpression dockCheck(QStringLiteral("^Umbel: dock check: sender (.*), mouse in Dock strip (true|false)$"));

/** The file's bytes; empty when it cannot be read. */
QByteArray contentsOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ApplicationTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        session.emplace();
        ASSERT_TRUE(session->ready()) << session->problem().toStdString();
        session->addDock(dockDepth);
        session->addWindow(QRect(awayFromDock - QPoint(100, 100), QSize(200, 200)));
        const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work")});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        bundle = QString::fromUtf8(made.out).trimmed();
        identifier = ApplicationBundle::identifier(bundle);
        desktopId = DesktopId::fromBundleIdentifier(identifier);
        apps = SampleApps::makeMany(path(QStringLiteral("Apps")), 3);
        StackStore(identifier).add(apps.mid(0, 2));
    }
    void TearDown() override
    {
        stack.reset();
        session.reset();
        TestHome::TearDown();
    }

    void pointAt(const QPoint &point)
    {
        session->xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }
    /** Starts the stack quietly and waits until it answers on the bus. */
    void startQuietly()
    {
        stack.emplace(bundle, QStringList{QStringLiteral("--quiet")});
        ASSERT_TRUE(DesktopSession::waitFor([&] { return busNameOwned(); })) << stack->lines().join(u'\n').toStdString();
    }
    bool busNameOwned() const
    {
        return gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                      QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                      QStringLiteral("org.freedesktop.DBus.NameHasOwner"), desktopId})
            .contains(QStringLiteral("true"));
    }
    QString gdbus(const QStringList &arguments) const
    {
        QProcess call;
        call.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session")} + arguments);
        call.waitForFinished(20000);
        return QString::fromUtf8(call.readAllStandardOutput());
    }
    QString callApplication(const QString &method, const QStringList &arguments) const
    {
        return gdbus(QStringList{QStringLiteral("--dest"), desktopId, QStringLiteral("--object-path"),
                                 DesktopId::objectPath(desktopId), QStringLiteral("--method"),
                                 QStringLiteral("org.freedesktop.Application.") + method}
                     + arguments);
    }
    /** The dock starting the stack again through its Exec line; the later process's exit code. */
    int startAgain()
    {
        QProcess again;
        again.setProcessEnvironment(StackProcess::environment());
        again.start(bundle + QStringLiteral("/Contents/MacOS/Umbel"), QStringList());
        if (!again.waitForFinished(20000)) {
            again.kill();
            again.waitForFinished();
            return -1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    }
    bool panelVisible() const { return !session->windowsOfClass(desktopId).isEmpty(); }
    /** The titles of the stack's visible windows. */
    QStringList windowTitles() const
    {
        QStringList titles;
        for (const QString &window : session->windowsOfClass(desktopId))
            titles.append(session->xdotool({QStringLiteral("getwindowname"), window}));
        return titles;
    }
    bool windowShows(const QString &title) const { return windowTitles().contains(title); }
    /** Waits for the next "panel: shown" line, then for the panel's window to stand beside
     *  the point (the window manager may still be placing it at its first frame); answers
     *  the window's frame in X coordinates. */
    QRect expectPanelBeside(const QPoint &click, qsizetype from)
    {
        EXPECT_TRUE(stack->waitForLine(shown, from)) << stack->lines().join(u'\n').toStdString();
        QRect frame;
        const bool beside = DesktopSession::waitFor([&] {
            frame = panelFrame();
            // Above the dock, reaching over the click.
            return frame.left() <= click.x() && frame.right() >= click.x() && frame.bottom() < click.y();
        });
        EXPECT_TRUE(beside) << "panel at " << frame.x() << "," << frame.y() << " " << frame.width() << "×"
                            << frame.height() << "\n" << stack->lines().mid(from).join(u'\n').toStdString();
        return frame;
    }
    /** Puts xterm into the stack beside the two bundles, starts the stack and opens xterm from
     *  the panel as a user would; answers whether its window appeared. */
    bool openXtermFromThePanel(const QString &screenshot)
    {
        const QString xterm = QStringLiteral("/usr/share/applications/debian-xterm.desktop");
        EXPECT_TRUE(QFileInfo::exists(xterm)) << "xterm is not installed (scripts/deps.sh installs it)";
        StackStore(identifier).add({xterm});
        startQuietly();
        pointAt(onDock);
        const qsizetype from = stack->lines().size();
        callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
        expectPanelBeside(onDock, from);
        saveScreenshot(screenshot);
        // Found by typing its name, started as the desktop's launchers start it, with a window
        // class of its own (not the stack's, which the dock would take for the stack's window).
        session->xdotool({QStringLiteral("type"), QStringLiteral("XT")});
        session->xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        const bool opened = DesktopSession::waitFor([&] { return !session->windowsOfClass(QStringLiteral("xterm")).isEmpty(); });
        EXPECT_TRUE(opened) << stack->lines().mid(from).join(u'\n').toStdString();
        return opened;
    }
    /** Opens the panel again and waits until it shows xterm's running dot; answers the panel's
     *  frame. */
    QRect expectXtermRunningInThePanel()
    {
        const qsizetype from = stack->lines().size();
        callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
        const QRect panel = expectPanelBeside(onDock, from);
        EXPECT_TRUE(stack->waitForLine(xtermRuns, from)) << stack->lines().mid(from).join(u'\n').toStdString();
        return panel;
    }
    /** xterm's windows, shown or iconified. */
    QStringList xtermWindows() const
    {
        return session->xdotool({QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("^xterm$")})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    /** The panel and its surroundings, into UMBEL_SCREENSHOT_DIR when it is set. */
    void saveScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("UMBEL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            session->screenshot().copy(panelFrame().adjusted(-40, -40, 40, 40)).save(folder + u'/' + name);
    }
    /** The visible panel's frame, as the window server has it; empty when none shows. */
    QRect panelFrame() const
    {
        const QStringList windows = session->windowsOfClass(desktopId);
        if (windows.isEmpty())
            return {};
        return session->windowFrame(windows.first());
    }

    std::optional<DesktopSession> session;
    std::optional<StackProcess> stack;
    QString bundle;
    QString identifier;
    QString desktopId;
    QStringList apps;
};

TEST_F(ApplicationTest, DockClicksToggleThePanelBesideTheIcon)
{
    startQuietly();
    EXPECT_FALSE(panelVisible()) << "started quietly";

    pointAt(onDock);
    qsizetype from = stack->lines().size();
    EXPECT_EQ(startAgain(), 0) << "a later start hands over and ends";
    expectPanelBeside(onDock, from);

    EXPECT_EQ(startAgain(), 0);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !panelVisible(); })) << "a second click closes it";

    // The dock's own call over the bus does the same.
    from = stack->lines().size();
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    expectPanelBeside(onDock, from);
    session->xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !panelVisible(); })) << "Escape closes it";
    from = stack->lines().size();
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    expectPanelBeside(onDock, from);
    pointAt(awayFromDock);
    session->xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !panelVisible(); })) << "a click on another window closes it";

    EXPECT_EQ(stack->terminate(), 0);
}

TEST_F(ApplicationTest, ThePanelMinimisedByTheDockClosesAndOpensAtTheNextClick)
{
    startQuietly();
    pointAt(onDock);
    qsizetype from = stack->lines().size();
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    expectPanelBeside(onDock, from);
    const QString window = session->windowsOfClass(desktopId).value(0);
    ASSERT_FALSE(window.isEmpty());

    // As a dock minimises the window it matched to its launcher when that is clicked again.
    session->xdotool({QStringLiteral("windowminimize"), window});
    // One mapped again would be in the normal state instead of let go.
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !session->managed(window); })) << "the panel closed";
    EXPECT_FALSE(panelVisible());

    from = stack->lines().size();
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    expectPanelBeside(onDock, from);
}

TEST_F(ApplicationTest, AStartAwayFromTheDockShowsNothing)
{
    pointAt(awayFromDock);
    stack.emplace(bundle, QStringList());
    const auto check = stack->waitForLine(dockCheck);
    ASSERT_TRUE(check) << stack->lines().join(u'\n').toStdString();
    EXPECT_EQ(check->captured(2), QStringLiteral("false"));
    // The decision is made before any show, so by now a panel would have been asked for.
    EXPECT_FALSE(stack->lines().filter(shown).size());
    EXPECT_FALSE(panelVisible());
}

TEST_F(ApplicationTest, AStackKilledOutrightLeavesNothingThatStopsTheNextStart)
{
    startQuietly();
    ::kill(pid_t(stack->pid()), SIGKILL);
    stack->process().waitForFinished();
    ASSERT_TRUE(DesktopSession::waitFor([&] { return !busNameOwned(); }));

    startQuietly();
    pointAt(onDock);
    const qsizetype from = stack->lines().size();
    EXPECT_EQ(startAgain(), 0);
    expectPanelBeside(onDock, from);
}

TEST_F(ApplicationTest, AnAppDroppedOnTheStackJoinsItAndThePanelOpens)
{
    startQuietly();
    pointAt(onDock);
    const QString text = path(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);

    // A text file alone does nothing; the Activate after it shows that it was handled.
    qsizetype from = stack->lines().size();
    callApplication(QStringLiteral("Open"), {QStringLiteral("['%1']").arg(QUrl::fromLocalFile(text).toString()), QStringLiteral("{}")});
    pointAt(awayFromDock);
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    ASSERT_TRUE(stack->waitForLine(dockCheck, from));
    EXPECT_EQ(StackStore::storedPaths(identifier), apps.mid(0, 2));
    EXPECT_FALSE(stack->lines().mid(from).filter(shown).size());

    // The dock shows the icon file the entry names, drawn by the running stack.
    const ApplicationEntry entry(desktopId);
    EXPECT_EQ(DesktopEntryFormat::keys(contentsOf(entry.path())).value(QStringLiteral("Icon")), entry.iconPath());
    QByteArray icon;
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        icon = contentsOf(entry.iconPath());
        return !icon.isEmpty();
    }));

    pointAt(onDock);
    from = stack->lines().size();
    callApplication(QStringLiteral("Open"), {QStringLiteral("['%1', '%2']")
                                                 .arg(QUrl::fromLocalFile(apps[2]).toString(), QUrl::fromLocalFile(text).toString()),
                                             QStringLiteral("{}")});
    expectPanelBeside(onDock, from);
    EXPECT_EQ(StackStore::storedPaths(identifier), apps);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return contentsOf(entry.iconPath()) != icon; }))
        << "the dock's icon shows the third app";

    // The Dock icon now shows three apps; the bundle's icon file follows when the stack ends,
    // as at a logout.
    const QVariant drawnBefore = Defaults(identifier).value(QStringLiteral("iconFingerprint"));
    EXPECT_EQ(stack->terminate(), 0);
    const QVariant drawnAfter = Defaults(identifier).value(QStringLiteral("iconFingerprint"));
    EXPECT_TRUE(drawnAfter.isValid());
    EXPECT_NE(drawnAfter, drawnBefore);
    EXPECT_EQ(runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"), QStringLiteral("#112233")}).exitCode, 0)
        << "the rewritten bundle still verifies";
}

TEST_F(ApplicationTest, ADocksActivateStartsTheStackThroughTheBus)
{
    // As a desktop session tells its bus: the stack it starts is to show on this display.
    gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
           QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
           QStringLiteral("org.freedesktop.DBus.UpdateActivationEnvironment"), QStringLiteral("{'QT_QPA_PLATFORM': 'xcb'}")});
    // Nothing runs: the bus starts the stack from its service file, then delivers the call.
    ASSERT_FALSE(busNameOwned());
    pointAt(onDock);
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return panelVisible(); })) << "the panel opens for the click";

    const QString answer = gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                                  QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), desktopId});
    static const QRegularExpression number(QStringLiteral("uint32 (\\d+)"));
    const qint64 pid = number.match(answer).captured(1).toLongLong();
    ASSERT_GT(pid, 0) << answer.toStdString();
    ::kill(pid_t(pid), SIGTERM);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !busNameOwned(); })) << "the stack ends on SIGTERM";
}

TEST_F(ApplicationTest, ThePanelsMenuIsTheDockMenuAndItsChoicesTakeEffect)
{
    startQuietly();
    pointAt(onDock);
    const qsizetype from = stack->lines().size();
    callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")});
    const QRect panel = expectPanelBeside(onDock, from);
    ASSERT_FALSE(panel.isEmpty());

    // The menu button where no app is: the panel's margin, left of its first app.
    pointAt(QPoint(panel.left() + 6, panel.center().y()));
    session->xdotool({QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(DesktopSession::waitFor([&] { return session->windowsOfClass(desktopId).size() == 2; }))
        << "the menu opens beside the panel";
    // "Open All", "Add App…", "View" › "Layout" › "Grid", "Fan", "List".
    for (const char *key : {"Down", "Down", "Down", "Right", "Right", "Down", "Down", "Return"})
        session->xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return StackStore::storedLayout(identifier) == StackLayout::list; }));
}

TEST_F(ApplicationTest, ALinuxAppBesideABundleOpensFromThePanelAndQuitsWithQuitAll)
{
    ASSERT_TRUE(openXtermFromThePanel(QStringLiteral("panel-linux-app.png")));
    expectXtermRunningInThePanel();
    saveScreenshot(QStringLiteral("panel-linux-app-running.png"));

    callApplication(QStringLiteral("ActivateAction"), {QStringLiteral("quit-all"), QStringLiteral("[]"), QStringLiteral("{}")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return xtermWindows().isEmpty(); })) << "Quit All ends it";
}

TEST_F(ApplicationTest, ALinuxAppHidesAndQuitsFromItsItemMenu)
{
    // A grid, so the panel's own geometry tells where xterm's item is.
    StackStore(identifier).setLayout(StackLayout::grid);
    ASSERT_TRUE(openXtermFromThePanel(QStringLiteral("panel-linux-app-grid.png")));
    const qsizetype from = stack->lines().size();
    const QRect panel = expectXtermRunningInThePanel();
    ASSERT_FALSE(panel.isEmpty());
    const StackStore store(identifier);
    ASSERT_EQ(store.entries().size(), 3);
    // Without a compositing manager the panel keeps no room for a shadow: its window is its content.
    const QPoint item = panel.topLeft() + ContentGeometry(PanelMetrics::content(store), {}, false).itemRect(2, 0).center().toPoint();
    // The item's menu opened by the pointer, and the keys that choose from it.
    const auto choose = [&](const QStringList &click, const QStringList &keys) {
        pointAt(item);
        session->xdotool(click);
        EXPECT_TRUE(DesktopSession::waitFor([&] { return session->windowsOfClass(desktopId).size() == 2; }))
            << "the item's menu opens beside the panel: " << stack->lines().mid(from).join(u'\n').toStdString();
        for (const QString &key : keys)
            session->xdotool({QStringLiteral("key"), key});
    };

    // "Hide", "Quit", "Remove from Stack".
    choose({QStringLiteral("click"), QStringLiteral("3")}, {QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return session->windowsOfClass(QStringLiteral("xterm")).isEmpty(); }))
        << "Hide iconifies its window";
    EXPECT_FALSE(xtermWindows().isEmpty()) << "Hide keeps it running";

    // A Control-click this time: a second right click on the same spot so soon would be a
    // double click, which opens no menu.
    choose({QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("click"), QStringLiteral("1"),
            QStringLiteral("keyup"), QStringLiteral("Control_L")},
           {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return xtermWindows().isEmpty(); })) << "Quit ends it";
    EXPECT_TRUE(stack->waitForLine(xtermEnded, from)) << "its running dot goes: " << stack->lines().mid(from).join(u'\n').toStdString();
    EXPECT_TRUE(panelVisible()) << "the panel stays open";
}

TEST_F(ApplicationTest, TheLauncherCarriesTheDockMenuAndTheEntrysActionsReachTheStack)
{
    // A dock listens before the stack starts, from a connection of its own on this desktop's bus.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection dock = QDBusConnection::connectToBus(address, QStringLiteral("dock"));
    BusSignals updates(dock, QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    ASSERT_TRUE(updates.listens());
    startQuietly();
    EXPECT_TRUE(stack->waitForLine(QRegularExpression(QStringLiteral("^Umbel: dock tile: the dock's launcher shows the Dock menu$"))))
        << "a window of the dock type is on screen, so no tray icon";

    ASSERT_TRUE(updates.waitFor(1));
    const QDBusMessage update = updates.received().last();
    EXPECT_EQ(update.arguments().value(0).toString(), QStringLiteral("application://") + desktopId + QStringLiteral(".desktop"));
    const QString menuPath = qdbus_cast<QVariantMap>(update.arguments().value(1)).value(QStringLiteral("quicklist")).toString();
    ASSERT_FALSE(menuPath.isEmpty());
    // The dock reads the menu from the update's sender.
    QDBusMessage getLayout = QDBusMessage::createMethodCall(update.service(), menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                            QStringLiteral("GetLayout"));
    getLayout << 0 << 1 << QStringList{QStringLiteral("label")};
    const QDBusMessage layout = dock.call(getLayout, QDBus::Block, 20000);
    ASSERT_EQ(layout.signature(), QStringLiteral("u(ia{sv}av)")) << layout.errorMessage().toStdString();
    QStringList labels;
    const QDBusArgument root = layout.arguments().at(1).value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        item.beginStructure();
        item >> id >> properties;
        labels.append(properties.value(QStringLiteral("label")).toString());
        item.endStructure();
    }
    root.endArray();
    root.endStructure();
    EXPECT_TRUE(labels.contains(QStringLiteral("New Stack…")) && labels.contains(QStringLiteral("Quit Umbel")))
        << labels.join(u'|').toStdString();

    // The entry's actions, as a dock that activates over the bus calls them ...
    const QByteArray entry = contentsOf(ApplicationEntry(desktopId).path());
    callApplication(QStringLiteral("ActivateAction"), {QStringLiteral("new-stack"), QStringLiteral("[]"), QStringLiteral("{}")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return windowShows(QStringLiteral("New Stack")); })) << "the editor opens: " << windowTitles().join(u'|').toStdString();
    // ... and as one that runs their Exec line: the later start hands the action over.
    const QStringList exec = DesktopEntryFormat::execArguments(
        DesktopEntryFormat::keys(entry, QStringLiteral("Desktop Action manage-stacks")).value(QStringLiteral("Exec")));
    ASSERT_FALSE(exec.isEmpty());
    QProcess again;
    again.setProcessEnvironment(StackProcess::environment());
    again.start(exec.first(), exec.mid(1));
    ASSERT_TRUE(again.waitForFinished(20000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return windowShows(QStringLiteral("Umbels")); })) << "the manager opens: " << windowTitles().join(u'|').toStdString();
    EXPECT_FALSE(windowShows(QStringLiteral("Stack"))) << "an action is no click";
}

} // namespace
