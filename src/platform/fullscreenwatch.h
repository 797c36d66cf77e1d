// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

/** Which displays look full screen: the one whose screen (Screens) holds the centre of the
 *  active window, when that window asks to be full screen and belongs to another process.
 *  Tells of changes as they happen, without polling. Main thread only. */
class FullScreenWatch : public QObject {
    Q_OBJECT

public:
    /** The display identifiers (Screens::displayID) that look full screen now; nothing when
     *  the window server cannot be asked, so that the caller keeps what it knew. */
    virtual std::optional<QSet<quint32>> fullScreenDisplays() = 0;

    /** A new watch of the window server: X11 when a display can be reached, else one that
     *  never sees a full-screen window. Nothing is watched once it is destroyed. */
    static std::unique_ptr<FullScreenWatch> create();

Q_SIGNALS:
    /** Another window became active, or the active one changed its state: the answer may
     *  differ now. */
    void activeWindowChanged();
    /** A screen came, went, moved or changed its size. */
    void screensChanged();

protected:
    explicit FullScreenWatch(QObject *parent = nullptr);
    /** From now on, emits screensChanged() whenever Qt's screens change. */
    void followScreens();
};
