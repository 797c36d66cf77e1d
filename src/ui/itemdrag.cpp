// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itemdrag.h"

#include "platform/screenplane.h"
#include "ui/dragimage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <chrono>

namespace {
/** The remove cursor: a small grey cloud, the sign that letting go here takes the app away. */
QCursor removeCursor()
{
    constexpr int side = 24;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawEllipse(QPointF(8, 14), 6, 6);
    painter.drawEllipse(QPointF(16, 14), 6, 6);
    painter.drawEllipse(QPointF(12, 9), 6, 6);
    painter.end();
    // The hot spot (2, 2) lies at the cloud's upper left, as the circles cover 2 to 22 across and
    // 3 to 20 down.
    return QCursor(pixmap, 2, 2);
}
} // namespace

ItemDrag::ItemDrag(DragTracker &tracker, const QUuid &id, const QImage &icon, double iconSide, const QPoint &pressedAt,
                   const QPoint &pointer, KeepZone keepZone)
    : m_tracker(tracker)
    , m_id(id)
    , m_keepZone(std::move(keepZone))
    , m_pointer(pointer)
    , m_image(std::make_unique<DragImage>(icon, iconSide, QPointF(pressedAt - pointer)))
{
    m_payload.setText(id.toString(QUuid::WithoutBraces));
    m_poll.setInterval(DragTracker::pollInterval);
    // A pointer at rest sends no move events, so the timer keeps feeding the tracker the passing
    // time.
    connect(&m_poll, &QTimer::timeout, this, &ItemDrag::track);
    m_poll.start();
    m_image->follow(pointer);
    track();
}

ItemDrag::~ItemDrag()
{
    // The override cursor belongs to the whole application, so a drag destroyed without `finish`
    // must still take its own back.
    showRemoveCursor(false);
}

void ItemDrag::moved(const QPoint &pointer)
{
    m_pointer = pointer;
    m_image->follow(pointer);
    track();
}

DragEnd ItemDrag::finish(DragTracker::Stop stop)
{
    m_poll.stop();
    // One last sample gives the tracker the latest position and keep zone before it decides how
    // the drag ends.
    track();
    const DragEnd end = m_tracker.finish(stop, std::chrono::steady_clock::now());
    showRemoveCursor(false);
    m_image->hide();
    return end;
}

void ItemDrag::track()
{
    // The keep zone is asked for on each sample instead of being stored, so a change during the
    // drag counts at once.
    m_tracker.track(ScreenPlane::current().toProgram(QPointF(m_pointer)), m_keepZone(),
                    std::chrono::steady_clock::now());
    showRemoveCursor(m_tracker.removeCursorShown());
}

void ItemDrag::showRemoveCursor(bool show)
{
    // Override cursors form a stack. The flag allows one push at a time and pairs it with one pop,
    // however often the poll repeats the same answer.
    if (show == m_cursorPushed)
        return;
    if (show)
        QGuiApplication::setOverrideCursor(removeCursor());
    else
        QGuiApplication::restoreOverrideCursor();
    m_cursorPushed = show;
}
