// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/desktopsession.h"

#include "support/xproperties.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Brings up a virtual X server, a session bus and a window manager in that order, then drives
// windows and Plank on them through xcb, xdotool and gdbus. The constructor publishes the display
// and the bus address in the environment, where later child processes find them, so it has to
// succeed before the window and dock methods are used. Readiness is found by polling:
// startReporting() reads a program's answer from a file, and waitFor() repeats a check until it
// holds or time runs out. m_processes keeps the children in start order, which the destructor
// reverses.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The result points into the connection's own setup data: it must not be freed, and it is gone
// after xcb_disconnect().
xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace

// Returns at the first failure with m_problem set, which makes ready() false. The destructor still
// runs then and stops whatever had started.
DesktopSession::DesktopSession()
    : m_oldDisplay(qgetenv("DISPLAY"))
    , m_oldBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    m_reportFolder = m_reports.path();

    // Refers to the QProcess on the heap, not to the vector's slot, so it stays valid when a later
    // emplace_back() moves the pointers.
    auto &x = *m_processes.emplace_back(std::make_unique<QProcess>());
    // With exec the program replaces the shell, so terminate() reaches Xvfb itself. Xvfb chooses a
    // free display and writes its number to descriptor 3: "99" becomes DISPLAY ":99".
    const QString display = startReporting(
        x, QStringLiteral("exec Xvfb -displayfd 3 -screen 0 %1x%2x24 -nolisten tcp").arg(width).arg(height));
    if (display.isEmpty()) {
        m_problem = QStringLiteral("the virtual X server did not start");
        return;
    }
    // Set before the bus starts, so that the daemon and the services it launches inherit this
    // display.
    qputenv("DISPLAY", (QStringLiteral(":") + display).toUtf8());

    auto &bus = *m_processes.emplace_back(std::make_unique<QProcess>());
    m_busLog = m_reportFolder + QStringLiteral("/bus.log");
    // --nofork keeps the daemon in the process that QProcess watches. Its standard error goes to a
    // file, which busLog() can read while the daemon runs.
    const QString address = startReporting(
        bus, QStringLiteral("exec dbus-daemon --session --nofork --print-address=3 2>'") + m_busLog + QLatin1Char('\''));
    if (address.isEmpty()) {
        m_problem = QStringLiteral("the session bus did not start");
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    // A null name makes xcb take the display from DISPLAY, set above. xcb_connect() returns an
    // object even on failure, hence the separate error check, and that object needs disconnecting
    // too.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_problem = QStringLiteral("the virtual X server cannot be reached");
        return;
    }
    auto &wm = *m_processes.emplace_back(std::make_unique<QProcess>());
    wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!waitFor([this] { return XProperties::windowManagerRuns(m_connection, *firstScreen(m_connection)); }))
        m_problem = QStringLiteral("the window manager did not start");
}

// The processes end before the bus log is copied, so their last lines are in it. The log's folder
// still exists then, because m_reports is destroyed after this body.
DesktopSession::~DesktopSession()
{
    // Null when the constructor returned before connecting. Closed while the server still runs.
    if (m_connection)
        xcb_disconnect(m_connection);
    // The window manager first, the X server last.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->terminate();
        // Five seconds to end on the polite request, then a forced kill; the wait that follows
        // collects the killed process.
        if (!(*it)->waitForFinished(5000))
            (*it)->kill();
        (*it)->waitForFinished();
    }
    qputenv("DISPLAY", m_oldDisplay);
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldBus);
    // A sanitizer's report from a program the bus started must not go unseen.
    for (const QString &line : busLog())
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

// The serial number gives each program its own report file, so one program's line is not taken for
// another's. The result is empty when no complete line came within waitFor()'s default 20 seconds,
// and the constructor treats that as a failed start.
QString DesktopSession::startReporting(QProcess &process, const QString &command)
{
    static int serial = 0;
    const QString report = m_reportFolder + QStringLiteral("/report-%1").arg(++serial);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The redirection lands behind the command, as in "exec Xvfb … 3>'…/report-1'". The shell
    // opens descriptor 3 before exec, and the program inherits it.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command + QStringLiteral(" 3>'") + report + QLatin1Char('\'')});
    QString line;
    waitFor([&] {
        QFile file(report);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = file.readAll();
        // Without the newline the program may be halfway through writing: "9" read out of "99\n"
        // would name the wrong display.
        if (!text.contains('\n'))
            return false;
        line = QString::fromUtf8(text.left(text.indexOf('\n'))).trimmed();
        return true;
    });
    return line;
}

QRect DesktopSession::addDock(int depth)
{
    // A depth of 60 gives y = 740 and height 60, so the window's last row is 799, the last of the
    // 800-row screen.
    const QRect frame(0, height - depth, width, depth);
    const xcb_window_t window = placeWindow(frame);
    // Set before mapping, since a window manager reads the type when it takes the window on.
    XProperties::set(m_connection, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
                     XProperties::atom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK"));
    mapAndWait(window);
    return frame;
}

void DesktopSession::addWindow(const QRect &frame)
{
    const xcb_window_t window = placeWindow(frame);
    // Takes the keyboard when clicked, as an application's window does.
    constexpr uint32_t inputHint = 1;
    // WM_HINTS has nine 32-bit fields, flags first and input second. The flag marks the input
    // field as valid; the others stay zero and unflagged.
    const uint32_t hints[9] = {inputHint, 1};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    mapAndWait(window);
}

// Makes up to 20 attempts of about a second each. Mapping a window that is already mapped changes
// nothing, so repeating the request does no harm.
void DesktopSession::mapAndWait(std::uint32_t window)
{
    // Viewable means that the window's ancestors are mapped too, including a frame the window
    // manager put around it. A missing reply counts as not shown, and free() accepts null.
    const auto viewable = [&] {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return shown;
    };
    // The window manager maps it once it has taken it on. One that is still starting can miss
    // the request, so it is made again until the window shows.
    for (int attempt = 0; attempt < 20; ++attempt) {
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        if (waitFor(viewable, 1000))
            return;
    }
}

// Leaves the window unmapped so that callers can add the properties read at mapping. X demands a
// width and height above zero, and the casts need a frame that fits 16 bits.
xcb_window_t DesktopSession::placeWindow(const QRect &frame)
{
    xcb_screen_t *screen = firstScreen(m_connection);
    const xcb_window_t window = xcb_generate_id(m_connection);
    // One value for each bit of the mask passed below. The server paints this background itself,
    // as no code here handles expose events.
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(frame.x()), int16_t(frame.y()),
                      uint16_t(frame.width()), uint16_t(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    // Where the user put it, or the window manager would place it anew.
    enum : uint32_t { userPosition = 1, userSize = 2, programPosition = 4, programSize = 8 };
    // The 18 fields start with flags, x, y, width and height. All four flags together make 1 + 2 +
    // 4 + 8 = 15; the remaining fields stay zero because no flag claims them.
    uint32_t hints[18] = {userPosition | userSize | programPosition | programSize,
                          uint32_t(frame.x()), uint32_t(frame.y()), uint32_t(frame.width()), uint32_t(frame.height())};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    return window;
}

// Works in stages: launcher files, process, bus interface, dock window, bus environment. An empty
// result means success.
QString DesktopSession::startPlank()
{
    // A dock never starts empty for a user; an item added to an empty running Plank is also
    // drawn in the wrong place until Plank restarts. Plank takes the launchers it finds.
    const QString applications = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/applications");
    // Both XDG variables must be set beforehand. There is no fallback to the usual folders, so an
    // unset one leaves a path such as "/applications".
    const QString launchers = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/plank/dock1/launchers");
    const QString notes = applications + QStringLiteral("/umbel-test-notes.desktop");
    if (!QDir().mkpath(applications) || !QDir().mkpath(launchers)
        || !writeFile(notes, "[Desktop Entry]\nType=Application\nName=Notes\nExec=/bin/true\nIcon=text-editor\n")
        || !writeFile(launchers + QStringLiteral("/umbel-test-notes.dockitem"),
                      "[PlankDockItemPreferences]\nLauncher=file://" + notes.toUtf8() + "\n"))
        return QStringLiteral("Plank's first launcher could not be written");
    const QString log = m_reportFolder + QStringLiteral("/plank.log");
    auto &plank = *m_processes.emplace_back(std::make_unique<QProcess>());
    // A copy, so the changes touch Plank alone while DISPLAY and the bus address still reach it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Plank needs its own settings schemas, not the ones a test may point GLib at.
    environment.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    plank.setProcessEnvironment(environment);
    // Merged so that standard error lands in the log file as well, where logText() finds it for
    // the failure messages.
    plank.setProcessChannelMode(QProcess::MergedChannels);
    plank.setStandardOutputFile(log);
    plank.start(QStringLiteral("plank"), QStringList());
    if (!plank.waitForStarted(20000))
        return QStringLiteral("Plank did not start: ") + plank.errorString();
    const auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Asks for a real reply, as a running process may not offer its interface yet. gdbus exits
    // with an error when the call fails, so the count itself is not read.
    const auto answers = [] {
        QProcess call;
        call.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                             QStringLiteral("net.launchpad.plank"), QStringLiteral("--object-path"),
                                             QStringLiteral("/net/launchpad/plank/dock1"), QStringLiteral("--method"),
                                             QStringLiteral("net.launchpad.plank.Items.GetCount")});
        call.waitForFinished(20000);
        return call.exitCode() == 0 && call.exitStatus() == QProcess::NormalExit;
    };
    // The wait also ends when Plank is no longer running, so its state is tested again to tell
    // that from an answer.
    if (!waitFor([&] { return plank.state() != QProcess::Running || answers(); }, 60000) || plank.state() != QProcess::Running)
        return QStringLiteral("Plank did not answer on the bus:\n") + logText();
    if (!waitFor([&] { return !dockWindow().isEmpty(); }, 60000))
        return QStringLiteral("Plank showed no dock:\n") + logText();
    // Affects the services the bus starts from now on, not those already running. The last
    // argument is a string-to-string dictionary in GVariant text form.
    gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
           QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
           QStringLiteral("org.freedesktop.DBus.UpdateActivationEnvironment"),
           QStringLiteral("{'QT_QPA_PLATFORM': 'xcb', 'UMBEL_LOG_STDERR': '1'}")});
    return {};
}

// Blocks for up to 20 seconds. gdbus prints errors to standard error, so a failed call shows here
// as empty text.
QString DesktopSession::gdbus(const QStringList &arguments)
{
    QProcess call;
    call.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session")} + arguments);
    call.waitForFinished(20000);
    return QString::fromUtf8(call.readAllStandardOutput());
}

QString DesktopSession::plank(const QString &method, const QStringList &arguments)
{
    return gdbus(QStringList{QStringLiteral("--dest"), QStringLiteral("net.launchpad.plank"), QStringLiteral("--object-path"),
                             QStringLiteral("/net/launchpad/plank/dock1"), QStringLiteral("--method"),
                             QStringLiteral("net.launchpad.plank.Items.") + method}
                 + arguments);
}

// Picks the tallest visible window whose last row is the screen's: y 700 with height 100 ends at
// 799 and qualifies. The starting rectangle has height 0, so it loses to any real match and is the
// answer when there is none.
QRect DesktopSession::dockWindow() const
{
    QRect dock;
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                                   QStringLiteral("^plank$")});
    for (const QString &window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRect frame = windowFrame(window);
        // The dock spans the bottom edge; the hover label floats above it.
        if (frame.bottom() == height - 1 && frame.height() > dock.height())
            dock = frame;
    }
    return dock;
}

QRect DesktopSession::windowFrame(const QString &window) const
{
    // Prints lines such as "X=10" and "WIDTH=300". If the window is gone no such lines come, and
    // the missing values read as 0, which makes the rectangle empty.
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QHash<QString, int> values;
    for (const QString &line : shell.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    return {values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")), values.value(QStringLiteral("WIDTH")),
            values.value(QStringLiteral("HEIGHT"))};
}

QImage DesktopSession::screenshot() const
{
    xcb_screen_t *screen = firstScreen(m_connection);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0U), nullptr);
    if (!reply)
        return {};
    // A 24-bit screen keeps each pixel in 32 bits, as QImage's RGB32 does.
    const QImage shot = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
    // Must follow copy(): a QImage built over xcb's buffer borrows the pixels, so freeing the
    // reply earlier would leave it pointing at released memory.
    std::free(reply);
    return shot;
}

QString DesktopSession::xdotool(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList DesktopSession::windowsOfClass(const QString &windowClass) const
{
    // The anchors demand the whole name and escape() makes its dots literal: "org.app" matches
    // neither "org.app2" nor "orgxapp".
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
                                   QStringLiteral("^") + QRegularExpression::escape(windowClass) + QStringLiteral("$")});
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool DesktopSession::managed(const QString &window) const
{
    // xdotool prints ids in decimal, which toUInt() turns back into X's number. WM_STATE is the
    // property a window manager keeps on the windows it manages.
    return XProperties::has(m_connection, window.toUInt(), "WM_STATE");
}

QString DesktopSession::activeWindow() const
{
    return xdotool({QStringLiteral("getactivewindow")});
}

QStringList DesktopSession::busLog() const
{
    QFile file(m_busLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "a\nb\n" splits into "a", "b" and an empty rest, while "a\nb" ends in the unfinished "b";
    // dropping the last element suits both. Even an empty file yields one element, so there is one
    // to remove.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The last line may still be being written.
    lines.removeLast();
    return lines;
}

// Checks the condition before the clock, so one that already holds succeeds even with a timeout of
// 0. The deadline is looked at between checks, and a slow check can overrun it. The sleep runs no
// event loop, so a condition must not depend on queued signals.
bool DesktopSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}
