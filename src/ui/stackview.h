// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panel/dragtracker.h"
#include "panel/stackactions.h"
#include "ui/contentgeometry.h"
#include "ui/itemtweens.h"
#include "ui/panelpalette.h"

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRegion>
#include <QUuid>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class EmptyState;
class ItemDrag;
class PanelSelection;
class QScrollBar;
class StackStore;

/** The panel's content: the stack's apps as a grid or list in a rounded translucent box, as a
 *  fan, or the empty state. Items are drawn, not built as widgets, so that only the visible ones
 *  cost anything. Clicks open apps; dragging reorders live, drags out remove, Escape cancels. */
class StackView final : public QWidget {
    Q_OBJECT

public:
    StackView(StackStore &store, PanelSelection &selection, StackActions actions, QWidget *parent = nullptr);
    ~StackView() override;
    Q_DISABLE_COPY_MOVE(StackView)

    /** The strip above the box kept for the name bubble: see PanelMetrics::bubbleRoom. */
    static double bubbleRoom(const StackStore &store);

    /** The size the content asks for. */
    QSizeF contentSize() const { return m_geometry.size(); }
    QSize sizeHint() const override;
    /** The rounded box of grid, list and empty state, in the view's coordinates. */
    QRectF box() const { return m_geometry.box(); }
    /** What the view draws on, without shadows: the box and the name bubble over it, or the
     *  fan's labels and icons. A window that cannot be translucent takes this shape. */
    QRegion shape() const;
    /** Reads the contrast and motion settings; the panel calls it on every show. */
    void setEnvironment(bool increasedContrast, bool reduceMotion);
    /** Lays the content out afresh from the store; it follows the store's signals by itself,
     *  but the layout frozen for an opening comes without one. */
    void rebuild();

    /** The entry being dragged, dimmed in place. */
    const std::optional<QUuid> &dragging() const { return m_dragging; }
    /** Calls off a drag in progress (Escape): the order goes back to what it was. */
    void cancelDrag();
    /** Where the entry's item is drawn in the view, scrolled (on its way during a live
     *  reorder), if it is shown. */
    std::optional<QRectF> itemRect(const QUuid &id) const;
    /** The entries in the order shown, with their positions, for accessibility. */
    const QList<StackEntry> &entries() const;
    StackStore &store() const { return m_store; }
    /** Whether the entry's app runs. */
    bool isRunning(const StackEntry &entry) const;
    /** Opens the entry, unless it is missing. */
    void launch(const StackEntry &entry);

Q_SIGNALS:
    /** A press on what the view shows nothing at: a click outside the panel. */
    void pressedOutside();
    /** shape() may have changed. */
    void shapeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;

private:
    /** Eases the pressed, hovered and bubble states toward the present ones and repaints. */
    void stateChanged();
    /** Moves the dragged entry to the target's place, the items gliding to their new places. */
    void reorder(const QUuid &target);
    /** Removes the entry dragged out: it shrinks away where it was while the others close up. */
    void removeDragged(const QUuid &id);
    /** Where each item is drawn now, unscrolled, even halfway through a glide. */
    QHash<QUuid, QPointF> drawnPlaces() const;
    /** Lets every item glide from where it was drawn (`drawnAt`) to its place in the order now. */
    void glideFrom(const QHash<QUuid, QPointF> &drawnAt, std::chrono::milliseconds duration, const QEasingCurve &curve);
    /** Whether a press there lands on something the view shows: the fan's items, or anything
     *  but the bubble strip above an unlabelled grid. */
    bool showsContentAt(const QPointF &point) const;
    /** How far the entry's item still is from its place during a live reorder. */
    QPointF reorderOffset(const QUuid &id) const;
    QRectF drawnRect(qsizetype index, double scroll) const;
    void selectionChanged();
    void hover(const QPointF &point);
    void showMenu(qsizetype index, const QPoint &globalPos);
    void beginDrag(const QPoint &pointer);
    void dragMoved(const QPointF &point, const QPoint &pointer);
    void endDrag(DragEnd end, const QPoint &pointer);
    std::optional<qsizetype> indexOf(const std::optional<QUuid> &id) const;
    double scroll() const;
    /** Has the store draw the icons it still owes for the items in sight. */
    void drawShownIcons();
    void paintBox(QPainter &painter) const;
    void paintItems(QPainter &painter) const;
    void paintItem(QPainter &painter, const StackEntry &entry, qsizetype index, const QRectF &rect, bool selected,
                   bool hovering) const;
    void paintBubble(QPainter &painter) const;
    /** The entries whose name bubble shows, fading in or out. */
    QList<QUuid> bubblesShown() const;
    /** Where the entry's name bubble sits, if its tile can be seen. */
    std::optional<QRectF> bubbleRect(const QUuid &id) const;
    /** The fan's turned labels and icons. */
    QPainterPath fanOutline() const;

    StackStore &m_store;
    PanelSelection &m_selection;
    StackActions m_actions;
    ContentGeometry m_geometry;
    PanelPalette m_palette;
    bool m_reduceMotion = false;
    QScrollBar *m_scrollBar = nullptr;
    // Null until the stack is first shown empty.
    EmptyState *m_empty = nullptr;

    std::optional<QUuid> m_hovered;
    /** The press in progress: the item, and whether it shows itself pressed. */
    std::optional<QUuid> m_pressed;
    bool m_showPressed = false;
    DragTracker m_tracker;
    std::unique_ptr<ItemDrag> m_drag;
    std::optional<QUuid> m_dragging;
    QList<QUuid> m_orderAtDragStart;
    /** The item the drag last passed over: a reorder happens when it enters another. */
    std::optional<QUuid> m_dragOver;

    ItemTweens m_pressScale;
    ItemTweens m_fanScale;
    ItemTweens m_bubbleOpacity;
    /** The share of each reorder offset still to cover: from 1 down to 0. */
    QVariantAnimation m_reorder;
    QHash<QUuid, QPointF> m_reorderOffsets;
    /** An entry dragged out, drawn where it was as it shrinks away. */
    struct Leaving {
        StackEntry entry;
        QRectF rect;
    };
    std::optional<Leaving> m_leaving;
    /** The leaving entry's size as a share of its own: from 1 down to 0. */
    QVariantAnimation m_leavingScale;
};
