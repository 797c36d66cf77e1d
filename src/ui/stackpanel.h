// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dock/dockgeometry.h"
#include "panel/panelselection.h"
#include "panel/stackactions.h"
#include "ui/windowshadow.h"

#include <QPointF>
#include <QSet>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class GrowEffect;
class QWindow;
class StackStore;
class StackView;

/** The floating window a stack shows beside its Dock icon: frameless, translucent, above normal
 *  windows, out of window cycling and the taskbar. It grows out of the icon when shown, follows
 *  its content's size while open, and closes on Escape, a click outside its content or when it
 *  loses the keyboard. Grid and list cast a shadow, drawn in room the window keeps around the
 *  content where the window server blends translucent windows; where it does not, the
 *  window takes the shape of its content and does not animate. Main thread only. */
class StackPanel final : public QWidget {
    Q_OBJECT

public:
    StackPanel(StackStore &store, StackActions actions);
    ~StackPanel() override;
    Q_DISABLE_COPY_MOVE(StackPanel)

    /** Opens beside `anchor` (the pointer at the Dock click, in the program's plane), or beside
     *  the anchor of the last show when there is none. */
    void show(const std::optional<QPointF> &anchor);
    /** Fades out and closes; nothing when not visible. A show during the fade keeps it open. */
    void hide();

    /** While true, losing the keyboard does not close the panel (an open dialog is up). */
    void setSuppressHideOnResign(bool suppress) { m_suppressHideOnResign = suppress; }
    /** Called once after each show, from the event loop once its first frame is painted. */
    void setOnFirstFrame(std::function<void()> callback) { m_onFirstFrame = std::move(callback); }
    /** Told true after each show and false once the panel is fully hidden. */
    void setOnVisibilityChanged(std::function<void(bool)> callback) { m_onVisibilityChanged = std::move(callback); }

    StackView &view() const { return *m_view; }
    PanelSelection &selection() { return m_selection; }
    /** The point the panel scales around, as fractions of its size from its bottom-left corner. */
    QPointF growAnchor() const { return m_growAnchor; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    /** Only the shadow lies outside the content: a press there is a press outside. */
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    /** Tab and Shift-Tab stay with the panel, which swallows them: nothing in it takes the focus. */
    bool focusNextPrevChild(bool next) override;

private:
    /** The keyboard went to `now` (nothing: another application): losing it closes the panel. */
    void keyboardMoved(QWindow *now);
    /** Counts the panel as having the keyboard once the window system says it has, asking up
     *  to `attempts` more times while the same show lasts. */
    void confirmKeyboard(int generation, int attempts);
    void refitSoon();
    void fit(const QSizeF &size);
    void position();
    void animate(double from, double to, std::chrono::milliseconds duration, const QEasingCurve &curve);
    void finishHide(int generation);
    void setScale(double scale);
    /** The room kept around the content for the shadow. */
    QMargins shadowRoom() const;
    /** No motion: the user asks for none, or the window server cannot fade or scale the
     *  window over what lies behind it. Read afresh each time. */
    bool holdsStill() const;
    /** Follows the content's shape with the window's where windows cannot be translucent. */
    void reshape();
    /** Logs each app whose running dot appeared ("panel: running: <name>") or went ("panel:
     *  not running: <name>") since the last call of this show; nothing while hidden. */
    void noteRunning();

    StackStore &m_store;
    StackActions m_actions;
    PanelSelection m_selection;
    StackView *m_view = nullptr;
    GrowEffect *m_grow = nullptr;
    WindowShadow m_shadow;
    /** The placement asks for a shadow and the window server can show one. */
    bool m_castsShadow = false;
    /** The window server blends translucent windows; asked at every show. */
    bool m_compositing = true;
    bool m_suppressHideOnResign = false;
    std::function<void(bool)> m_onVisibilityChanged;
    std::function<void()> m_onFirstFrame;
    QPointF m_growAnchor{0.5, 0.0};
    int m_generation = 0;
    std::optional<QPointF> m_anchor;
    std::optional<DockGeometry::Area> m_dockArea;
    bool m_wasActive = false;
    /** The next paint is the first since a show: it is logged, which is when a user sees it. */
    bool m_firstFrameDue = false;
    /** The paths of the apps logged as running during this show. */
    QSet<QString> m_shownRunning;
    QVariantAnimation m_scale;
    QVariantAnimation m_alpha;
};
