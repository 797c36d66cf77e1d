// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;

/** A desktop of its own for a whole-process test: a virtual X server, a session bus and a
 *  window manager, so tests running side by side do not share a screen. While it lives,
 *  DISPLAY and DBUS_SESSION_BUS_ADDRESS of this process (and so of the programs it starts)
 *  point at it. What the bus and the programs it starts write to standard error is kept for
 *  the test to read, and copied to the test's own when the desktop ends. */
class DesktopSession final {
public:
    static constexpr int width = 1280;
    static constexpr int height = 800;

    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    /** Everything started; the reason otherwise. */
    bool ready() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    /** Puts a window of the desktop's dock type along the bottom edge, `depth` pixels tall and
     *  reserving no strip, as a dock that hides itself does. Its rectangle in X coordinates. */
    QRect addDock(int depth);
    /** Puts an ordinary window there, as another application's, that takes the focus when
     *  clicked. */
    void addWindow(const QRect &frame);
    /** Starts Plank from the system, as the session's dock, and waits until it answers on the
     *  bus and shows its dock window; the reason when it did not (its log included). Its
     *  settings live in memory: the dock starts from the launcher files alone, with one
     *  launcher put there first (an app "Notes" in $XDG_DATA_HOME). The bus is told, as a
     *  desktop session tells it, that what it starts shows on this display; it also has the
     *  stacks it starts log to standard error, which busLog() answers. */
    QString startPlank();
    /** Runs `gdbus call --session` with the arguments; its standard output. */
    static QString gdbus(const QStringList &arguments);
    /** Calls the method of Plank's first dock (net.launchpad.plank.Items); gdbus's output. */
    static QString plank(const QString &method, const QStringList &arguments = {});
    /** The whole screen as it shows now. */
    QImage screenshot() const;
    /** Runs xdotool on this desktop; its standard output, trimmed. */
    QString xdotool(const QStringList &arguments) const;
    /** Plank's dock window, in X coordinates; empty when none shows. */
    QRect dockWindow() const;
    /** The window's frame as the window server has it, in X coordinates. */
    QRect windowFrame(const QString &window) const;
    /** The visible windows whose class is `windowClass`, as xdotool names them. */
    QStringList windowsOfClass(const QString &windowClass) const;
    /** The window manager has the window (named as xdotool names it), shown or iconified. It
     *  lets go of a window only once its application withdrew it. */
    bool managed(const QString &window) const;
    /** The window that has the keyboard, as xdotool names it. */
    QString activeWindow() const;
    /** The lines the bus and the programs it started wrote to standard error so far. */
    QStringList busLog() const;

    /** Waits for the condition, looking again every 50 ms, for at most `timeoutMs`. */
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

private:
    /** Starts `command` under /bin/sh with descriptor 3 going to a file; answers the file's
     *  first line once the program wrote one. */
    QString startReporting(QProcess &process, const QString &command);
    /** An unmapped window with that frame, placed where it asks to be. */
    std::uint32_t placeWindow(const QRect &frame);
    /** Maps the window and waits until the window manager shows it. */
    void mapAndWait(std::uint32_t window);

    QString m_problem;
    QByteArray m_oldDisplay;
    QByteArray m_oldBus;
    QTemporaryDir m_reports;
    QString m_reportFolder;
    QString m_busLog;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    xcb_connection_t *m_connection = nullptr;
};
