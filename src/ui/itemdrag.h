// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panel/dragend.h"
#include "panel/dragtracker.h"

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class DragImage;
class QImage;

/** One drag of a panel item while the pointer is grabbed by the panel: the floating icon, the
 *  plain-text payload naming the entry, the poll that watches the dwell outside the keep zone,
 *  and the remove cursor. The drag stays inside the application, so no other program can take
 *  the payload. Positions are global Qt points. */
class ItemDrag final : public QObject {
    Q_OBJECT

public:
    /** The panel's keep zone in the program's plane, or nothing without a window. */
    using KeepZone = std::function<std::optional<QRectF>()>;

    /** Starts the drag that `tracker` reported; the icon is `iconSide` points square, centred
     *  on the press at `pressedAt` while the pointer is at `pointer`. */
    ItemDrag(DragTracker &tracker, const QUuid &id, const QImage &icon, double iconSide, const QPoint &pressedAt,
             const QPoint &pointer, KeepZone keepZone);
    ~ItemDrag() override;
    Q_DISABLE_COPY_MOVE(ItemDrag)

    QUuid id() const { return m_id; }
    /** The entry's identifier as plain text. */
    const QMimeData &payload() const { return m_payload; }

    /** The pointer moved. */
    void moved(const QPoint &pointer);
    /** Ends the drag: see DragTracker::finish. */
    DragEnd finish(DragTracker::Stop stop);

private:
    void track();
    void showRemoveCursor(bool show);

    DragTracker &m_tracker;
    QUuid m_id;
    QMimeData m_payload;
    KeepZone m_keepZone;
    QPoint m_pointer;
    std::unique_ptr<DragImage> m_image;
    QTimer m_poll;
    bool m_cursorPushed = false;
};
