// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

/** What the window server tells about the windows on screen, in the program's plane (see
 *  ScreenPlane). Without a reachable window server every query answers nothing. */
class WindowServer {
public:
    enum class Kind {
        /** An ordinary application window or dialog. */
        normal,
        /** A dock or panel along a screen edge. */
        dock,
        /** The desktop background and its icons. */
        desktop,
        /** Menus, tooltips, toolbars, notifications and the like. */
        other,
    };

    struct Window {
        quint32 id = 0;
        /** The owning process, or 0 when unknown. */
        qint64 pid = 0;
        /** The owning process's name as in /proc/<pid>/comm; empty when unknown. */
        QString ownerName;
        Kind kind = Kind::normal;
        QRectF frame;
        /** 0 for invisible, 1 for opaque. */
        double alpha = 1;

        bool operator==(const Window &) const = default;
    };

    virtual ~WindowServer() = default;

    /** The windows on screen, frontmost first. */
    virtual QList<Window> windows() const = 0;
    /** The frontmost of `windows` (frontmost first, as windows() lists them) whose frame holds
     *  the point (Screens::contains), or nothing. One list answers any number of points. */
    static std::optional<quint32> windowAt(const QList<Window> &windows, const QPointF &point);

    /** Asks for every top-level window of the process to be iconified; false when it has
     *  none here. */
    virtual bool hideApplication(qint64 pid) const = 0;
    /** Asks for the process's topmost window to be raised and focused (restored first when
     *  iconified); false when it has none here. */
    virtual bool activateApplication(qint64 pid) const = 0;

    /** The process's window server, chosen at the first call: X11 when a display can be
     *  reached, else one that answers nothing. */
    static const WindowServer &system();
};
