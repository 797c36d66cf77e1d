// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panel/dragend.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <chrono>
#include <optional>

/** One press on a panel item, from mouse down to release: a click, or a drag that reorders
 *  live and ends dropped, removed (let go after dwelling outside the panel's keep zone) or
 *  cancelled. Holds no timer: the caller passes the time, polls the pointer every
 *  pollInterval during a drag, and shows the remove cursor while removeCursorShown(). */
class DragTracker {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    /** A drag starts once the pointer is more than this far (points) from the press. */
    static constexpr double threshold = 4;
    /** The keep zone reaches this far (points) beyond the panel on every side. */
    static constexpr double keepMargin = 40;
    /** Letting go outside the keep zone removes the item after this long out there. */
    static constexpr std::chrono::milliseconds dwell{300};
    static constexpr std::chrono::milliseconds pollInterval{100};
    /** Live reorders ease in and out over this long; removals ease out. */
    static constexpr std::chrono::milliseconds reorderDuration{150};
    static constexpr std::chrono::milliseconds removeDuration{150};

    /** What the content view does when a drag ends. Every outcome but `nothing` also ends
     *  the content's drag (no item is dimmed any more). */
    enum class Outcome {
        /** The drag was already finished by a drop on an item. */
        nothing,
        /** Put the entries back in their order from the drag's start. */
        restoreOrder,
        /** Keep the live order: save the store. */
        save,
        /** Remove the entry (with the disappearing-item effect unless motion is reduced). */
        remove,
    };

    /** Mouse down at `point` (window coordinates); answers whether the item shows itself
     *  pressed, which it does only when it can be clicked. */
    bool press(const QPointF &point, bool canClick);
    /** The mouse moved with the button down; answers true once, when the pointer first goes
     *  beyond the threshold: the drag starts and the item is no longer pressed. */
    bool drag(const QPointF &point);
    /** During a drag, the pointer at a global point. `keepZone` comes from keepZone(); nothing
     *  (no window) counts as inside. */
    void track(const QPointF &point, const std::optional<QRectF> &keepZone, TimePoint now);
    /** What ended a drag. */
    enum class Stop {
        buttonReleased,
        /** The drag ended while the button was still down (the window lost the pointer). */
        buttonStillDown,
        /** Escape called the drag off. */
        key,
    };
    /** The drag ended: cancelled unless the button was released, removed after dwelling
     *  outside long enough, else dropped. Hides the remove cursor. */
    DragEnd finish(Stop stop, TimePoint now);
    /** Mouse up at `point`; answers whether that was a click: no drag, the item can be
     *  clicked and the release lies inside its `bounds`. Ends the press either way. */
    bool release(const QPointF &point, const QRectF &bounds);

    /** Where the press went down, until it is released; the drag image centres on it. */
    const std::optional<QPointF> &pressedAt() const { return m_downAt; }
    /** A drag started from this press and has not finished. */
    bool isDragging() const { return m_dragged && !m_finished; }
    /** The pointer has dwelled outside the keep zone long enough: the remove cursor shows. */
    bool removeCursorShown() const { return m_showingRemoveCursor; }
    /** When the pointer last left the keep zone, while it stays outside. */
    const std::optional<TimePoint> &outsideSince() const { return m_outsideSince; }

    /** The keep zone for a panel frame in the program's plane (y upwards): the frame without
     *  the bubble strip at its top, grown by keepMargin on every side. */
    static QRectF keepZone(const QRectF &panelFrame, double bubbleRoom);
    /** While `dragging` is set, an item other than the dragged one that the drag enters is
     *  where the dragged entry moves; nothing otherwise. */
    static std::optional<QUuid> reorderTarget(const std::optional<QUuid> &dragging, const QUuid &entered);
    /** Drops are taken only from the panel's own reorder drag, which carries plain text. */
    static bool acceptsDrop(const std::optional<QUuid> &dragging, bool offersText);
    /** What the end of the drag of `id` does while the content's drag is `dragging`. */
    static Outcome outcome(DragEnd end, const std::optional<QUuid> &dragging, const QUuid &id);

private:
    std::optional<QPointF> m_downAt;
    bool m_canClick = true;
    bool m_dragged = false;
    bool m_finished = false;
    std::optional<TimePoint> m_outsideSince;
    bool m_showingRemoveCursor = false;
};
