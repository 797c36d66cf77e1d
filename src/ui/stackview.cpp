// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackview.h"

#include "model/stackstore.h"
#include "panel/panelplacement.h"
#include "panel/panelselection.h"
#include "platform/accessibilitydisplay.h"
#include "platform/screenplane.h"
#include "ui/approw.h"
#include "ui/apptile.h"
#include "ui/emptystate.h"
#include "ui/fanitem.h"
#include "ui/itemactions.h"
#include "ui/itemdrag.h"
#include "ui/namebubble.h"
#include "ui/stackviewaccessible.h"
#include "ui/vanisheffect.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

using namespace PanelMetrics;

namespace {
// The scroll bar sits in the box's right padding, beside the content.
constexpr int scrollBarWidth = 6;
// The bar runs from this gap past the viewport's right edge to its own width beyond: with the edge
// at 300 it covers 303 to 309. The style sheet below repeats the width of 6, so both must change
// together.
constexpr int scrollBarGap = 3;
// A slim indicator rather than a desktop scroll bar with arrows.
const QString scrollBarStyle = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 150); border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");

// The standard ease-out and ease-in-out cubic curves.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points, then the end point. The segment has to end at (1, 1), or the eased value
    // would not arrive at its target.
    curve.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
    return curve;
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.42, 0}, {0.58, 1}, {1, 1});
    return curve;
}

QStringList namesOf(const QList<StackEntry> &entries)
{
    QStringList names;
    names.reserve(entries.size());
    for (const StackEntry &entry : entries)
        names.append(entry.name);
    return names;
}
} // namespace

// Builds the view once and then follows the store by signals: whatever can move or resize items
// goes through rebuild(), while running dots and new icons need only a repaint. The scroll bar and
// the animations must be set up before the first rebuild() at the end, which uses them.
StackView::StackView(StackStore &store, PanelSelection &selection, StackActions actions, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_selection(selection)
    , m_actions(std::move(actions))
    , m_palette(PanelPalette::current(AccessibilityDisplay::increaseContrast()))
    , m_reduceMotion(AccessibilityDisplay::reduceMotion())
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
    , m_pressScale(*this, pressDuration, easeOut(), 1)
    , m_fanScale(*this, fanHoverDuration, easeOut(), 1)
    , m_bubbleOpacity(*this, bubbleFadeDuration, easeOut(), 0)
{
    StackViewAccessible::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, move events come only while a button is held, and hover() would not follow
    // a free pointer.
    setMouseTracking(true);
    // The keyboard stays with the panel, whose key handler moves the selection; the view only
    // reacts to the selection's signal.
    setFocusPolicy(Qt::NoFocus);
    // The value is the share of each entry's offset that is still left, so it falls from 1 to 0.
    // Duration and curve differ between a reorder and a removal and are set by glideFrom().
    m_reorder.setStartValue(1.0);
    m_reorder.setEndValue(0.0);
    connect(&m_reorder, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Qt emits finished only when an animation runs to its end, not on stop(), which is why
    // rebuild() clears the offsets itself.
    connect(&m_reorder, &QVariantAnimation::finished, this, [this] { m_reorderOffsets.clear(); });
    m_leavingScale.setStartValue(1.0);
    m_leavingScale.setEndValue(0.0);
    m_leavingScale.setDuration(static_cast<int>(DragTracker::removeDuration.count()));
    m_leavingScale.setEasingCurve(easeOut());
    connect(&m_leavingScale, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_leavingScale, &QVariantAnimation::finished, this, [this] {
        m_leaving.reset();
        update();
    });
    m_scrollBar->setStyleSheet(scrollBarStyle);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] {
        drawShownIcons();
        // Scrolling moves items under a pointer that stays still, and no mouse event tells of it,
        // so the hovered item is looked up again from the cursor's position.
        hover(mapFromGlobal(QCursor::pos()));
        update();
        // The name bubble moves with its tile.
        Q_EMIT shapeChanged();
    });
    for (auto signal : {&StackStore::entriesChanged, &StackStore::layoutChanged, &StackStore::gridColumnsChanged,
                        &StackStore::showLabelsChanged, &StackStore::iconSizeChanged, &StackStore::fanMirroredChanged,
                        &StackStore::fanAvailableHeightChanged})
        connect(&m_store, signal, this, &StackView::rebuild);
    connect(&m_store, &StackStore::runningChanged, this, qOverload<>(&QWidget::update));
    connect(&m_store, &StackStore::iconsChanged, this, qOverload<>(&QWidget::update));
    connect(&m_selection, &PanelSelection::idChanged, this, &StackView::selectionChanged);
    rebuild();
}

StackView::~StackView() = default;

double StackView::bubbleRoom(const StackStore &store)
{
    return PanelMetrics::bubbleRoom(store.effectiveLayout(), store.showLabels(), store.entries().size());
}

QSize StackView::sizeHint() const
{
    const QSizeF size = m_geometry.size();
    // Rounded up so that a fraction is not cut off: 300.2 wide asks for 301. The panel rounds the
    // same way when it fits the view.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

const QList<StackEntry> &StackView::entries() const
{
    return m_store.entries();
}

// The panel passes true for reduceMotion also when there is no compositor, so m_reduceMotion means
// "do not animate" for either reason, not just the user's setting.
void StackView::setEnvironment(bool increasedContrast, bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    m_palette = PanelPalette::current(increasedContrast);
    if (m_empty)
        m_empty->setColors(m_palette);
    stateChanged();
}

// Measures the content again and brings the scroll bar, the empty state and the running animations
// in line with it. It runs directly from the store's signals, so code that changes the store finds
// m_geometry up to date afterwards.
void StackView::rebuild()
{
    const QSizeF before = m_geometry.size();
    // Orders restored or changed elsewhere land at once; a glide or a removal starts afterwards.
    m_reorder.stop();
    m_reorderOffsets.clear();
    m_leavingScale.stop();
    m_leaving.reset();
    // Replaced before the scroll bar is touched: a smaller range can clamp the bar's value, and
    // the handler that then runs must already see the new geometry.
    m_geometry = ContentGeometry(PanelMetrics::content(m_store), namesOf(m_store.entries()), m_store.fanMirrored());
    const QRectF port = m_geometry.viewport();
    const bool empty = m_geometry.content().count == 0;
    if (empty) {
        // Made when first needed: its button and style sheet would cost every start.
        if (!m_empty) {
            m_empty = new EmptyState(m_actions.addViaDialog, this);
            m_empty->setColors(m_palette);
        }
        m_empty->setGeometry(port.toAlignedRect());
    }
    if (m_empty)
        m_empty->setVisible(empty);
    const double range = m_geometry.maxScroll();
    m_scrollBar->setVisible(range > 0);
    if (range > 0) {
        // Rounded up so that the end of a fractional range can be reached: a range of 120.4 gives
        // a maximum of 121.
        m_scrollBar->setRange(0, static_cast<int>(std::ceil(range)));
        m_scrollBar->setPageStep(static_cast<int>(port.height()));
        // One step is an eighth of the visible height, so 50 for a viewport 400 high.
        m_scrollBar->setSingleStep(static_cast<int>(port.height() / 8));
        m_scrollBar->setGeometry(static_cast<int>(port.right()) + scrollBarGap, static_cast<int>(port.top()),
                                 scrollBarWidth, static_cast<int>(port.height()));
    } else {
        // Content that fits starts from the top again if it later grows past the viewport.
        m_scrollBar->setValue(0);
    }
    drawShownIcons();
    updateGeometry();
    stateChanged();
    // Reported only on a real change. The first report comes from the constructor, before the
    // panel has stored its pointer to this view; the panel copes because it refits later, from the
    // event loop, and only while visible.
    if (m_geometry.size() != before && m_actions.contentSizeChanged)
        m_actions.contentSizeChanged(m_geometry.size());
}

void StackView::drawShownIcons()
{
    // Passes on the end of the visible range, which is exclusive: with entries 20 to 39 in view it
    // is 40.
    m_store.drawThemedIcons(m_geometry.visibleRange(scroll()).second);
}

double StackView::scroll() const
{
    // A child widget does not count as visible while its window is hidden, so the bar alone cannot
    // tell whether the content scrolls; the geometry's range answers for that time.
    return m_scrollBar->isVisible() || m_geometry.maxScroll() > 0 ? m_scrollBar->value() : 0;
}

// State such as hover, press and drag is kept by id and turned into an index only when needed, so
// it survives a reorder. No id, or the id of an entry that has gone, gives nothing.
std::optional<qsizetype> StackView::indexOf(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    const QList<StackEntry> &entries = m_store.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].id == *id)
            return i;
    }
    return std::nullopt;
}

std::optional<QRectF> StackView::itemRect(const QUuid &id) const
{
    const auto index = indexOf(id);
    if (!index)
        return std::nullopt;
    return drawnRect(*index, scroll());
}

QPointF StackView::reorderOffset(const QUuid &id) const
{
    const auto it = m_reorderOffsets.constFind(id);
    if (it == m_reorderOffsets.cend() || m_reorder.state() != QAbstractAnimation::Running)
        return {};
    // An entry that began 80 to the right of its place is drawn 20 to the right when the
    // animation's value is 0.25.
    return *it * m_reorder.currentValue().toDouble();
}

// Where the entry is seen, including a glide under way. Painting, bubbles and the test on release
// use this, while hover and press look items up at their settled places in m_geometry.
QRectF StackView::drawnRect(qsizetype index, double scroll) const
{
    return m_geometry.itemRect(index, scroll).translated(reorderOffset(m_store.entries()[index].id));
}

// Turns the pressed, hovered, selected and dragged ids into animation targets. Callers change
// those fields first and then call this once. Each call hands over the complete list of raised
// entries, so an entry left out is no longer raised.
void StackView::stateChanged()
{
    const bool animate = !m_reduceMotion;
    const Content &content = m_geometry.content();
    QList<QUuid> pressed;
    if (m_showPressed && m_pressed && !m_reduceMotion)
        pressed.append(*m_pressed);
    m_pressScale.setRaised(pressed, pressedScale, animate);
    QList<QUuid> enlarged;
    if (m_geometry.isFan() && !m_reduceMotion) {
        for (const StackEntry &entry : m_store.entries()) {
            // An empty optional equals no id, so nothing needs checking first. Missing entries are
            // never enlarged, and with reduced motion the list stays empty.
            if (!entry.isMissing && ((m_hovered == entry.id && !m_dragging) || m_selection.id() == entry.id))
                enlarged.append(entry.id);
        }
    }
    m_fanScale.setRaised(enlarged, fanHoverScale, animate);
    QList<QUuid> bubble;
    if (content.layout == StackLayout::grid && !m_dragging) {
        if (const auto id = bubbleEntry(m_store.entries(), content.showLabels, m_hovered, m_selection.id()))
            bubble.append(*id);
    }
    m_bubbleOpacity.setRaised(bubble, 1, animate);
    update();
    // The panel cuts its window to the view's shape on this signal when there is no compositor.
    // Nothing animates in that case, so one signal for each change is enough.
    Q_EMIT shapeChanged();
}

void StackView::selectionChanged()
{
    // Scrolls only when an entry is selected; clearing the selection leaves the scroll position
    // alone.
    if (const auto index = indexOf(m_selection.id()))
        m_scrollBar->setValue(static_cast<int>(std::round(m_geometry.scrollToShow(*index, scroll()))));
    stateChanged();
}

bool StackView::isRunning(const StackEntry &entry) const
{
    return m_store.running().contains(entry.path);
}

void StackView::launch(const StackEntry &entry)
{
    if (!entry.isMissing && m_actions.launch)
        m_actions.launch(entry);
}

// Painting.

void StackView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_geometry.isFan())
        paintBox(painter);
    paintItems(painter);
    // Painted last, to lie over the tiles, and after paintItems() has dropped its clip, because a
    // bubble may reach out of the viewport.
    paintBubble(painter);
}

void StackView::paintBox(QPainter &painter) const
{
    const QRectF box = m_geometry.box();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_palette.material);
    painter.drawRoundedRect(box, boxCornerRadius, boxCornerRadius);
    // The hairline lies inside the box's edge.
    const double width = boxBorderWidth(m_palette.increasedContrast);
    const QColor line = m_palette.increasedContrast
                            ? PanelPalette::withOpacity(m_palette.primary, boxContrastBorderOpacity)
                            : m_palette.separator;
    painter.setPen(QPen(line, width));
    painter.setBrush(Qt::NoBrush);
    const double inset = width / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), boxCornerRadius - inset,
                            boxCornerRadius - inset);
    painter.restore();
}

void StackView::paintItems(QPainter &painter) const
{
    const QList<StackEntry> &entries = m_store.entries();
    const double offset = scroll();
    const auto [first, last] = m_geometry.visibleRange(offset);
    painter.save();
    if (!m_geometry.isFan())
        painter.setClipRect(m_geometry.viewport());
    // The range comes from m_geometry, which is as old as the last rebuild, so the index is also
    // checked against the store's present list.
    for (qsizetype i = first; i < last && i < entries.size(); ++i) {
        const StackEntry &entry = entries[i];
        const QRectF rect = drawnRect(i, offset);
        painter.save();
        painter.setOpacity(itemOpacity(m_dragging == entry.id, entry.isMissing));
        const double scale = m_pressScale.value(entry.id);
        // Scales about the item's centre by moving it to the origin and back. With the centre at
        // 100 and a scale of 0.9, an edge at 60 is drawn at 64.
        painter.translate(rect.center());
        painter.scale(scale, scale);
        painter.translate(-rect.center());
        paintItem(painter, entry, i, rect, m_selection.id() == entry.id, m_hovered == entry.id && !m_dragging);
        painter.restore();
    }
    // The removed entry is no longer in the store, so it is painted from its saved copy at its old
    // place, shrinking and fading together: at a share of 0.5 it has half its size and half its
    // opacity.
    if (m_leaving) {
        const double share = m_leavingScale.currentValue().toDouble();
        const QRectF &rect = m_leaving->rect;
        painter.setOpacity(share * itemOpacity(false, m_leaving->entry.isMissing));
        painter.translate(rect.center());
        painter.scale(share, share);
        painter.translate(-rect.center());
        paintItem(painter, m_leaving->entry, 0, rect, false, false);
    }
    painter.restore();
}

void StackView::paintItem(QPainter &painter, const StackEntry &entry, qsizetype index, const QRectF &rect,
                          bool selected, bool hovering) const
{
    const Content &content = m_geometry.content();
    const bool isRunning = m_store.running().contains(entry.path);
    switch (content.layout) {
    case StackLayout::grid:
        AppTile{entry, isRunning, tileStyle(content.showLabels, content.iconSize), selected, hovering}.paint(
            painter, rect, m_palette);
        break;
    case StackLayout::list:
        AppRow{entry, isRunning, content.iconSize, selected, hovering}.paint(painter, rect, m_palette);
        break;
    case StackLayout::fan:
        // A fan item is given no hover flag: hovering reaches it as the scale from m_fanScale. The
        // index matters only here, for the tilt.
        FanItem{entry,    fanTilt(index, content.iconSize), m_store.fanMirrored(), isRunning, content.iconSize,
                selected, m_fanScale.value(entry.id)}
            .paint(painter, rect, m_palette);
        break;
    }
}

std::optional<QRectF> StackView::bubbleRect(const QUuid &id) const
{
    const auto shown = indexOf(id);
    if (!shown)
        return std::nullopt;
    const QRectF tile = drawnRect(*shown, scroll());
    // A tile scrolled out of view has no bubble, even while it is still selected.
    if (!tile.intersects(m_geometry.viewport()))
        return std::nullopt;
    const double overlayWidth = m_geometry.size().width();
    const QSizeF size = NameBubble{m_store.entries()[*shown].name}.size(bubbleMaxWidth(overlayWidth));
    const QPointF centre = bubbleCentre(tile, overlayWidth, size.width());
    // The centre depends on the bubble's width, so the size is worked out first. A centre of (120,
    // 20) and a size of 80×24 put the top-left corner at (80, 8).
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QList<QUuid> StackView::bubblesShown() const
{
    if (m_geometry.content().layout != StackLayout::grid || m_dragging)
        return {};
    // The bubble leaving a tile fades out while the next one fades in.
    return m_bubbleOpacity.unsettled();
}

void StackView::paintBubble(QPainter &painter) const
{
    for (const QUuid &id : bubblesShown()) {
        const auto rect = bubbleRect(id);
        if (!rect)
            continue;
        painter.save();
        painter.setOpacity(m_bubbleOpacity.value(id));
        // The index can be used unchecked because bubbleRect() gave a rectangle, which it does
        // only for an id it found.
        NameBubble{m_store.entries()[*indexOf(id)].name}.paint(painter, *rect, m_palette);
        painter.restore();
    }
}

QPainterPath StackView::fanOutline() const
{
    QPainterPath outline;
    const QList<StackEntry> &entries = m_store.entries();
    const Content &content = m_geometry.content();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const FanItem item{entries[i], fanTilt(i, content.iconSize), m_store.fanMirrored(), false, content.iconSize,
                           false, m_fanScale.value(entries[i].id)};
        // Outlines are taken at scroll 0, as in showsContentAt(), and follow each item's present
        // scale, so an enlarged item also takes clicks on its larger area.
        outline.addPath(item.outline(drawnRect(i, 0)));
    }
    return outline;
}

QRegion StackView::shape() const
{
    QPainterPath drawn;
    if (m_geometry.isFan()) {
        drawn = fanOutline();
    } else {
        drawn.addRoundedRect(m_geometry.box(), boxCornerRadius, boxCornerRadius);
        for (const QUuid &id : bubblesShown()) {
            // A radius of half the height rounds the ends fully: a bubble 24 high gets 12.
            if (const auto rect = bubbleRect(id))
                drawn.addRoundedRect(*rect, rect->height() / 2, rect->height() / 2);
        }
    }
    QRegion region;
    // A region holds whole pixels only, so the outline is rounded; uniting the polygons lets
    // overlapping items count as one area.
    for (const QPolygonF &polygon : drawn.toFillPolygons())
        region += QRegion(polygon.toPolygon());
    return region;
}

void StackView::resizeEvent(QResizeEvent *)
{
    update();
}

// Input.

void StackView::hover(const QPointF &point)
{
    std::optional<QUuid> now;
    // The scroll handler passes the cursor's position wherever it is, so the point may lie outside
    // the view.
    if (rect().contains(point.toPoint())) {
        if (const auto index = m_geometry.itemAt(point, scroll()))
            now = m_store.entries()[*index].id;
    }
    // Most moves stay on the same item; leaving here spares the animations and the window's shape
    // an update for each of them.
    if (now == m_hovered)
        return;
    m_hovered = now;
    if (now)
        m_selection.mouseEntered();
    stateChanged();
}

void StackView::leaveEvent(QEvent *)
{
    m_hovered.reset();
    stateChanged();
}

void StackView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollBar->isVisible())
        QApplication::sendEvent(m_scrollBar, event);
}

bool StackView::event(QEvent *event)
{
    // Items are painted, not widgets of their own, so the view has to find the one under the
    // pointer and supply its text.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const auto index = m_geometry.itemAt(help->pos(), scroll()))
            QToolTip::showText(help->globalPos(), itemToolTip(m_store.entries()[*index]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void StackView::contextMenuEvent(QContextMenuEvent *event)
{
    if (const auto index = m_geometry.itemAt(event->pos(), scroll()))
        showMenu(*index, event->globalPos());
    else if (m_actions.stackMenu)
        m_actions.stackMenu(event->globalPos());
}

void StackView::showMenu(qsizetype index, const QPoint &globalPos)
{
    const StackEntry entry = m_store.entries()[index];
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu must outlive this call and delete itself when closed.
    // Being a popup window, it can take the keyboard without the panel closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ItemActions::fillMenu(*menu, entry, m_store.running().contains(entry.path), m_store);
    menu->popup(globalPos);
}

bool StackView::showsContentAt(const QPointF &point) const
{
    // For grid and list only the strip kept for name bubbles counts as outside; the box's padding
    // and the gaps between items belong to the panel.
    if (!m_geometry.isFan())
        return !PanelPlacement::inBubbleStrip(point.y(), PanelMetrics::bubbleRoom(m_geometry.content()));
    // A label turned by its tilt may reach beyond its item's frame.
    return m_geometry.itemAt(point, 0) || fanOutline().contains(point);
}

void StackView::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    // Any button: what the window shows nothing at is outside the panel.
    if (!showsContentAt(point)) {
        Q_EMIT pressedOutside();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Control-click is the one-button way to the context menu.
    if (event->modifiers() & Qt::ControlModifier) {
        if (const auto index = m_geometry.itemAt(point, scroll()))
            showMenu(*index, event->globalPosition().toPoint());
        // m_pressed is not set on this path, so letting go of the button launches nothing.
        return;
    }
    const auto index = m_geometry.itemAt(point, scroll());
    if (!index)
        return;
    const StackEntry &entry = m_store.entries()[*index];
    m_tracker = DragTracker{};
    // Only notes the press. Whether it becomes a drag is decided in mouseMoveEvent(), and whether
    // it launches in mouseReleaseEvent().
    m_pressed = entry.id;
    m_showPressed = m_tracker.press(point, !entry.isMissing);
    stateChanged();
}

void StackView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    const QPoint pointer = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed) {
        hover(point);
        return;
    }
    if (m_drag) {
        dragMoved(point, pointer);
        return;
    }
    // Fan items are buttons: they open, they do not move.
    if (!m_geometry.isFan() && m_tracker.drag(point)) {
        m_showPressed = false;
        beginDrag(pointer);
        dragMoved(point, pointer);
    }
}

void StackView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (m_drag) {
        // The final position goes in before finish(), so that the drag ends with where the button
        // was let go and not with the last move event.
        m_drag->moved(pointer);
        endDrag(m_drag->finish(DragTracker::Stop::buttonReleased), pointer);
    } else if (m_pressed) {
        const auto rect = itemRect(*m_pressed);
        const auto index = indexOf(m_pressed);
        // The entry may have left the store since the press, so both lookups can come back empty,
        // and then nothing is launched.
        if (rect && index && m_tracker.release(event->position(), *rect))
            launch(m_store.entries()[*index]);
    }
    m_pressed.reset();
    m_showPressed = false;
    stateChanged();
}

// Dragging.

void StackView::beginDrag(const QPoint &pointer)
{
    const auto index = indexOf(m_pressed);
    if (!index)
        return;
    const StackEntry &entry = m_store.entries()[*index];
    const Content &content = m_geometry.content();
    const double side = content.layout == StackLayout::list ? rowIconSize(content.iconSize)
                                                            : tileStyle(content.showLabels, content.iconSize).icon;
    // Reordering changes the store during the drag, so the old order is kept here for a drag that
    // ends with restoreOrder.
    m_orderAtDragStart.clear();
    for (const StackEntry &each : m_store.entries())
        m_orderAtDragStart.append(each.id);
    m_dragging = entry.id;
    // The drag starts over its own entry, so moves within that item are no change and do not
    // reorder.
    m_dragOver = entry.id;
    const QPoint pressedAt = mapToGlobal(m_tracker.pressedAt().value_or(QPointF()).toPoint());
    QPointer<StackView> self(this);
    // The keep zone is the content's frame: the window's shadow around it does not count.
    m_drag = std::make_unique<ItemDrag>(m_tracker, entry.id, entry.icon, side, pressedAt, pointer,
                                        [self]() -> std::optional<QRectF> {
                                            // Worked out afresh at each call, so the zone follows
                                            // the panel if it moves or changes size during the
                                            // drag.
                                            if (!self || !self->window())
                                                return std::nullopt;
                                            const QRectF frame = ScreenPlane::current().toProgram(
                                                QRectF(QRect(self->mapToGlobal(QPoint(0, 0)), self->size())));
                                            return DragTracker::keepZone(frame, bubbleRoom(self->m_store));
                                        });
    stateChanged();
}

void StackView::dragMoved(const QPointF &point, const QPoint &pointer)
{
    m_drag->moved(pointer);
    std::optional<QUuid> over;
    if (rect().contains(point.toPoint())) {
        if (const auto index = m_geometry.itemAt(point, scroll()))
            over = m_store.entries()[*index].id;
    }
    // Acts only when the pointer reaches another item or leaves one; otherwise every small move
    // over the same target would reorder again.
    if (over == m_dragOver)
        return;
    m_dragOver = over;
    if (!over || !DragTracker::acceptsDrop(m_dragging, m_drag->payload().hasText()))
        return;
    if (const auto target = DragTracker::reorderTarget(m_dragging, *over)) {
        reorder(*target);
        // The dragged entry now sits under the pointer.
        m_dragOver = m_dragging;
    }
}

void StackView::reorder(const QUuid &target)
{
    if (m_reduceMotion) {
        m_store.move(*m_dragging, target);
        return;
    }
    // Taken before the move, which rebuilds the view and drops any glide under way. The places
    // include that glide, so the next one starts from where the items are seen and does not jump.
    const QHash<QUuid, QPointF> drawnAt = drawnPlaces();
    m_store.move(*m_dragging, target);
    glideFrom(drawnAt, DragTracker::reorderDuration, easeInOut());
}

void StackView::removeDragged(const QUuid &id)
{
    const auto index = indexOf(id);
    if (m_reduceMotion || !index) {
        m_store.remove(id);
        return;
    }
    // Copied before the removal, after which neither the entry nor its place can be looked up.
    Leaving leaving{m_store.entries()[*index], drawnRect(*index, scroll())};
    const QHash<QUuid, QPointF> drawnAt = drawnPlaces();
    m_store.remove(id);
    glideFrom(drawnAt, DragTracker::removeDuration, easeOut());
    // Set after the removal, because the rebuild it sets off resets m_leaving and would drop it
    // again.
    m_leaving = std::move(leaving);
    m_leavingScale.start();
}

QHash<QUuid, QPointF> StackView::drawnPlaces() const
{
    QHash<QUuid, QPointF> drawnAt;
    const QList<StackEntry> &entries = m_store.entries();
    // Both ends of a glide are measured at scroll 0, so a scroll position that changes with the
    // content does not count as movement.
    for (qsizetype i = 0; i < entries.size(); ++i)
        drawnAt.insert(entries[i].id, drawnRect(i, 0).topLeft());
    return drawnAt;
}

void StackView::glideFrom(const QHash<QUuid, QPointF> &drawnAt, std::chrono::milliseconds duration,
                          const QEasingCurve &curve)
{
    const QList<StackEntry> &entries = m_store.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Old place less new: an entry drawn at x 200 that now belongs at 120 starts 80 to the
        // right. Every entry must be in drawnAt, since one that is not would glide in from (0, 0).
        const QPointF offset = drawnAt.value(entries[i].id) - m_geometry.itemRect(i, 0).topLeft();
        if (!offset.isNull())
            m_reorderOffsets.insert(entries[i].id, offset);
    }
    m_reorder.setDuration(static_cast<int>(duration.count()));
    m_reorder.setEasingCurve(curve);
    // start() does nothing on an animation that is already running; this relies on rebuild()
    // having stopped the last glide.
    m_reorder.start();
}

// The panel calls this for Escape, so that the key ends the drag and leaves the panel open.
// Without a drag it does nothing.
void StackView::cancelDrag()
{
    if (m_drag)
        endDrag(m_drag->finish(DragTracker::Stop::key), QCursor::pos());
}

void StackView::endDrag(DragEnd end, const QPoint &pointer)
{
    // Taken out of the member first, so that whatever the store's signals set off below finds no
    // drag in progress. The drag object lives until this function returns.
    const std::unique_ptr<ItemDrag> drag = std::move(m_drag);
    const QUuid id = drag->id();
    const DragTracker::Outcome outcome = DragTracker::outcome(end, m_dragging, id);
    // Cleared before the store changes, so that the rebuild which follows already paints the entry
    // at its normal opacity.
    if (outcome != DragTracker::Outcome::nothing)
        m_dragging.reset();
    m_dragOver.reset();
    m_showPressed = false;
    switch (outcome) {
    case DragTracker::Outcome::nothing:
        break;
    case DragTracker::Outcome::restoreOrder:
        m_store.restoreOrder(m_orderAtDragStart);
        break;
    case DragTracker::Outcome::save:
        // The moves were made in the store as the drag went on, so the order is already right and
        // only has to be saved.
        m_store.save();
        break;
    case DragTracker::Outcome::remove:
        if (!m_reduceMotion)
            VanishEffect::showAt(pointer);
        removeDragged(id);
        break;
    }
    // Hover effects and name bubbles were held back during the drag and come back here.
    stateChanged();
}
