// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/panelpalette.h"

#include <QWidget>

#include <functional>

class QPushButton;

/** What an empty stack shows: a title, the "Add Apps…" button and a hint, in a dashed frame. */
class EmptyState final : public QWidget {
    Q_OBJECT

public:
    /** `addApps` runs when the button is clicked. */
    EmptyState(std::function<void()> addApps, QWidget *parent);
    void setColors(const PanelPalette &colors);
    QPushButton &button() const { return *m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button;
    PanelPalette m_colors;
};
