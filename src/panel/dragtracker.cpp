// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/dragtracker.h"

#include <QLineF>

bool DragTracker::press(const QPointF &point, bool canClick)
{
    m_downAt = point;
    m_canClick = canClick;
    m_dragged = false;
    m_finished = false;
    m_outsideSince.reset();
    m_showingRemoveCursor = false;
    return canClick;
}

bool DragTracker::drag(const QPointF &point)
{
    // m_dragged stays set after finish(), so a drag called off with the button still down cannot
    // start again before the next press().
    if (!m_downAt || m_dragged)
        return false;
    // The distance is a straight line and must exceed 4: from (10, 10), a move to (10, 14) is no
    // drag yet, one to (13, 13) is.
    if (QLineF(*m_downAt, point).length() <= threshold)
        return false;
    m_dragged = true;
    m_outsideSince.reset();
    return true;
}

void DragTracker::track(const QPointF &point, const std::optional<QRectF> &keepZone, TimePoint now)
{
    if (!isDragging())
        return;
    // Coming back inside restarts the dwell, so two stays of 200 ms outside do not add up to a
    // removal.
    if (!keepZone || keepZone->contains(point)) {
        m_outsideSince.reset();
        m_showingRemoveCursor = false;
        return;
    }
    if (!m_outsideSince)
        m_outsideSince = now;
    if (now - *m_outsideSince >= dwell)
        m_showingRemoveCursor = true;
}

DragEnd DragTracker::finish(Stop stop, TimePoint now)
{
    m_showingRemoveCursor = false;
    m_finished = true;
    // The dwell is measured again instead of trusting the cursor flag, which changes only when
    // track() is called: with the last poll at 250 ms outside and the release at 310 ms, the item
    // is still removed.
    DragEnd end = DragEnd::dropped;
    if (stop != Stop::buttonReleased)
        end = DragEnd::cancelled;
    else if (m_outsideSince && now - *m_outsideSince >= dwell)
        end = DragEnd::removed;
    m_outsideSince.reset();
    return end;
}

bool DragTracker::release(const QPointF &point, const QRectF &bounds)
{
    const bool click = m_downAt && !m_dragged && m_canClick && bounds.contains(point);
    // Cleared only after the click test has read it. The drag flags stay as they are, for finish()
    // or the next press() to settle.
    m_downAt.reset();
    return click;
}

QRectF DragTracker::keepZone(const QRectF &panelFrame, double bubbleRoom)
{
    // The frame's y is its bottom edge here, so cutting the strip off its top keeps y.
    const QRectF cut(panelFrame.x(), panelFrame.y(), panelFrame.width(), panelFrame.height() - bubbleRoom);
    // A 200 by 100 frame at (0, 0) with 30 of bubble room is cut to 200 by 70, then grown to 280
    // by 150 at (-40, -40).
    return cut.adjusted(-keepMargin, -keepMargin, keepMargin, keepMargin);
}

std::optional<QUuid> DragTracker::reorderTarget(const std::optional<QUuid> &dragging, const QUuid &entered)
{
    if (!dragging || *dragging == entered)
        return std::nullopt;
    return entered;
}

bool DragTracker::acceptsDrop(const std::optional<QUuid> &dragging, bool offersText)
{
    return dragging.has_value() && offersText;
}

DragTracker::Outcome DragTracker::outcome(DragEnd end, const std::optional<QUuid> &dragging, const QUuid &id)
{
    // Tested before the ids, so a cancelled drag restores the order even when `dragging` is
    // already empty.
    if (end == DragEnd::cancelled)
        return Outcome::restoreOrder;
    if (dragging != id)
        return Outcome::nothing;
    return end == DragEnd::removed ? Outcome::remove : Outcome::save;
}
