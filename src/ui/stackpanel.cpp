// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackpanel.h"

#include "model/stackstore.h"
#include "panel/panelkeys.h"
#include "panel/panelmetrics.h"
#include "panel/panelplacement.h"
#include "platform/accessibilitydisplay.h"
#include "platform/log.h"
#include "platform/screenplane.h"
#include "platform/keyboardfocus.h"
#include "platform/printabletext.h"
#include "platform/windowcompositing.h"
#include "ui/groweffect.h"
#include "ui/stackview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>

StackPanel::StackPanel(StackStore &store, StackActions actions)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
    , m_store(store)
    , m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(false);
    setWindowTitle(QStringLiteral("Stack"));
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &StackPanel::keyboardMoved);

    StackActions content = m_actions;
    QPointer<StackPanel> self(this);
    content.contentSizeChanged = [self](const QSizeF &) {
        if (self)
            self->refitSoon();
    };
    m_view = new StackView(m_store, m_selection, content, this);
    m_grow = new GrowEffect(m_view);
    m_view->setGraphicsEffect(m_grow);
    connect(m_view, &StackView::pressedOutside, this, &StackPanel::hide);
    connect(m_view, &StackView::shapeChanged, this, &StackPanel::reshape);

    for (auto signal : {&StackStore::entriesChanged, &StackStore::layoutChanged, &StackStore::gridColumnsChanged,
                        &StackStore::showLabelsChanged, &StackStore::iconSizeChanged, &StackStore::fanMirroredChanged})
        connect(&m_store, signal, this, &StackPanel::refitSoon);
    for (auto signal : {&StackStore::entriesChanged, &StackStore::runningChanged})
        connect(&m_store, signal, this, &StackPanel::noteRunning);

    connect(&m_scale, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setScale(value.toDouble()); });
    connect(&m_alpha, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setWindowOpacity(value.toDouble()); });
}

StackPanel::~StackPanel() = default;

void StackPanel::show(const std::optional<QPointF> &anchor)
{
    if (anchor)
        m_anchor = anchor;
    m_dockArea = DockGeometry::area(m_anchor, DockEdges::current());
    ++m_generation;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);

    m_firstFrameDue = true;
    m_shownRunning.clear();
    m_selection.reset();
    m_store.refresh();
    if (m_dockArea && m_dockArea->frame.height() != m_store.fanAvailableHeight())
        m_store.setFanAvailableHeight(m_dockArea->frame.height());
    m_store.setOpenLayout(std::nullopt);
    m_store.setOpenLayout(m_store.effectiveLayout());
    // The store does not announce the freeze; the content may still show another layout.
    m_view->rebuild();

    m_compositing = WindowCompositing::active();
    const bool still = holdsStill();
    m_view->setEnvironment(AccessibilityDisplay::increaseContrast(), still);
    fit(m_view->contentSize());
    refitSoon();

    m_scale.stop();
    m_alpha.stop();
    setScale(1);
    setWindowOpacity(still ? 1 : 0);
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::show();
    reshape();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // Shown again soon after it hid, the window may still hold the keyboard as far as Qt knows
    // (it lets go of a window that lost it a moment later), so no change may come when the
    // window manager gives it back: ask the window system until it has.
    if (QGuiApplication::focusWindow() == windowHandle())
        confirmKeyboard(m_generation, 20);
    if (m_onVisibilityChanged)
        m_onVisibilityChanged(true);
    noteRunning();
    if (still)
        return;
    animate(PanelPlacement::showScaleFrom, 1, PanelPlacement::showDuration, PanelPlacement::showCurve());
}

void StackPanel::hide()
{
    if (!isVisible())
        return;
    m_store.setOpenLayout(std::nullopt);
    const int generation = ++m_generation;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_wasActive = false;
    // The setting may have changed while the panel was open.
    if (holdsStill()) {
        finishHide(generation);
        return;
    }
    animate(1, PanelPlacement::hideScaleTo, PanelPlacement::hideDuration, PanelPlacement::hideCurve());
    QPointer<StackPanel> self(this);
    QTimer::singleShot(PanelPlacement::hideDuration, this, [self, generation] {
        if (self)
            self->finishHide(generation);
    });
}

void StackPanel::finishHide(int generation)
{
    // A show that came in during the fade owns the window now.
    if (generation != m_generation)
        return;
    m_scale.stop();
    m_alpha.stop();
    QWidget::hide();
    setWindowOpacity(1);
    setScale(1);
    if (m_onVisibilityChanged)
        m_onVisibilityChanged(false);
}

void StackPanel::noteRunning()
{
    if (!isVisible())
        return;
    QSet<QString> running;
    for (const StackEntry &entry : m_store.entries()) {
        if (!m_store.running().contains(entry.path))
            continue;
        running.insert(entry.path);
        if (!m_shownRunning.contains(entry.path))
            Log::note(QStringLiteral("panel: running: ") + PrintableText::escaped(entry.name));
    }
    for (const StackEntry &entry : m_store.entries()) {
        if (m_shownRunning.contains(entry.path) && !running.contains(entry.path))
            Log::note(QStringLiteral("panel: not running: ") + PrintableText::escaped(entry.name));
    }
    m_shownRunning = std::move(running);
}

void StackPanel::animate(double from, double to, std::chrono::milliseconds duration, const QEasingCurve &curve)
{
    const int ms = static_cast<int>(duration.count());
    m_scale.stop();
    m_scale.setStartValue(from);
    m_scale.setEndValue(to);
    m_scale.setDuration(ms);
    m_scale.setEasingCurve(curve);
    setScale(from);
    m_scale.start();
    // The fade runs linearly over the same time; it starts from wherever the alpha is now.
    m_alpha.stop();
    m_alpha.setStartValue(windowOpacity());
    m_alpha.setEndValue(to >= 1 ? 1.0 : 0.0);
    m_alpha.setDuration(ms);
    m_alpha.start();
}

void StackPanel::setScale(double scale)
{
    m_grow->setTransform(PanelPlacement::growTransform(m_growAnchor, QSizeF(m_view->size()), scale));
    // The shadow grows and shrinks with the content.
    if (m_castsShadow)
        update();
}

void StackPanel::refitSoon()
{
    QPointer<StackPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->fit(self->m_view->contentSize());
    });
}

void StackPanel::fit(const QSizeF &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return;
    const QSize pixels(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (isVisible() && pixels != m_view->size())
        Log::note(QStringLiteral("panel: content now %1×%2 pt, refitted")
                      .arg(static_cast<int>(size.width()))
                      .arg(static_cast<int>(size.height())));
    m_view->resize(pixels);
    position();
}

bool StackPanel::holdsStill() const
{
    return AccessibilityDisplay::reduceMotion() || !m_compositing;
}

void StackPanel::reshape()
{
    // Without a compositor the window's clear parts would show black: it takes the shape of
    // what it draws instead.
    if (m_compositing) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    const QRegion shape = m_view->shape().translated(m_view->pos());
    if (shape != mask())
        setMask(shape);
    // A shape given before the window existed has not reached the window server.
    if (windowHandle() && windowHandle()->mask() != shape)
        windowHandle()->setMask(shape);
}

QMargins StackPanel::shadowRoom() const
{
    return m_castsShadow ? WindowShadow::margins() : QMargins();
}

void StackPanel::position()
{
    const QSize content = m_view->size();
    const auto area = PanelPlacement::area(m_dockArea, m_anchor, Screens::system());
    if (!area) {
        // Nowhere to place it: it stays where it is, at its new size.
        resize(content.grownBy(shadowRoom()));
        return;
    }
    PanelPlacement::Input input;
    input.area = *area;
    input.size = QSizeF(content);
    input.anchor = m_anchor;
    input.edge = DockEdges::current();
    input.layout = m_store.effectiveLayout();
    input.count = m_store.entries().size();
    input.iconSize = m_store.iconSize();
    input.bubbleRoom = StackView::bubbleRoom(m_store);
    const PanelPlacement::Placement placement = PanelPlacement::position(input);
    if (placement.fanMirrored && *placement.fanMirrored != m_store.fanMirrored())
        m_store.setFanMirrored(*placement.fanMirrored);
    m_growAnchor = placement.growAnchor;
    m_castsShadow = placement.shadow && m_compositing;
    // The placement is the content's; the window reaches beyond it by the shadow's room.
    const QMargins room = shadowRoom();
    const QPoint contentAt = ScreenPlane::current().toQt(QRectF(placement.origin, input.size)).topLeft().toPoint();
    m_view->move(room.left(), room.top());
    setGeometry(QRect(contentAt - QPoint(room.left(), room.top()), content.grownBy(room)));
    reshape();
    update();
}

void StackPanel::keyPressEvent(QKeyEvent *event)
{
    const QList<StackEntry> &entries = m_store.entries();
    const StackLayout layout = m_store.effectiveLayout();
    const int columns = m_store.gridColumnCount();
    switch (PanelKeys::action(event->key(), event->modifiers(), event->text())) {
    case PanelKeys::Action::passOn:
        QWidget::keyPressEvent(event);
        return;
    case PanelKeys::Action::launchSelection:
        if (const auto entry = m_selection.launchable(entries); entry && m_actions.launch)
            m_actions.launch(*entry);
        return;
    case PanelKeys::Action::hide:
        // Escape during a drag only calls the drag off.
        if (m_view->dragging())
            m_view->cancelDrag();
        else
            hide();
        return;
    case PanelKeys::Action::moveLeft:
        m_selection.move(PanelSelection::Move::left, entries, layout, columns);
        return;
    case PanelKeys::Action::moveRight:
        m_selection.move(PanelSelection::Move::right, entries, layout, columns);
        return;
    case PanelKeys::Action::moveUp:
        m_selection.move(PanelSelection::Move::up, entries, layout, columns);
        return;
    case PanelKeys::Action::moveDown:
        m_selection.move(PanelSelection::Move::down, entries, layout, columns);
        return;
    case PanelKeys::Action::swallow:
        return;
    case PanelKeys::Action::typeToSelect:
        m_selection.type(event->text(), entries);
        return;
    }
}

void StackPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // A dock that matched the panel to the stack's launcher minimises it on the next click
    // there: that click closes the panel, at once, since the window is already gone. The
    // state is left until the next show: leaving it maps the window, hidden or not.
    m_store.setOpenLayout(std::nullopt);
    m_wasActive = false;
    finishHide(++m_generation);
}

void StackPanel::confirmKeyboard(int generation, int attempts)
{
    if (generation != m_generation || m_wasActive || attempts == 0)
        return;
    if (KeyboardFocus::isHeldBy(internalWinId())) {
        m_wasActive = true;
        return;
    }
    QPointer<StackPanel> self(this);
    QTimer::singleShot(50, this, [self, generation, attempts] {
        if (self)
            self->confirmKeyboard(generation, attempts - 1);
    });
}

void StackPanel::keyboardMoved(QWindow *now)
{
    if (!isVisible())
        return;
    if (now && now == windowHandle()) {
        m_wasActive = true;
        return;
    }
    // The panel's own menus and bubbles take the keyboard for a moment without leaving it.
    if (now && (now->type() == Qt::Popup || now->type() == Qt::ToolTip))
        return;
    // Qt lets go of a window that lost the keyboard a moment later; shown again meanwhile, the
    // panel may have it back already.
    if (KeyboardFocus::isHeldBy(internalWinId()))
        return;
    // Only a panel that had the keyboard can lose it: a window manager that never activates
    // it must not close it at once.
    if (!m_wasActive)
        return;
    m_wasActive = false;
    if (!m_suppressHideOnResign)
        hide();
}

void StackPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    hide();
}

void StackPanel::paintEvent(QPaintEvent *)
{
    if (m_firstFrameDue) {
        m_firstFrameDue = false;
        const QRect frame = ScreenPlane::current().toProgram(QRectF(geometry())).toRect();
        Log::note(QStringLiteral("panel: shown at %1, %2, %3×%4 pt")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height()));
        // Whatever waits for the frame must not hold up the rest of it; the running apps are
        // scanned only now, so their dots may come a frame later.
        QTimer::singleShot(0, this, [this] {
            m_store.refreshRunning();
            if (m_onFirstFrame)
                m_onFirstFrame();
        });
    }
    if (!m_castsShadow)
        return;
    QPainter painter(this);
    const QPoint at = m_view->pos();
    painter.setTransform(QTransform::fromTranslate(-at.x(), -at.y()) * m_grow->transform() *
                         QTransform::fromTranslate(at.x(), at.y()));
    m_shadow.paint(painter, m_view->box().translated(at));
}

bool StackPanel::focusNextPrevChild(bool)
{
    return false;
}
