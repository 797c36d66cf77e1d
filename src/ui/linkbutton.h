// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

/** A button that looks like a link: its title in the link colour, no bezel, a focus ring when
 *  the keyboard moved onto it. Tab reaches it; Return and Space press it. Its title is its
 *  accessible name. */
class LinkButton final : public QPushButton {
    Q_OBJECT

public:
    LinkButton(const QString &title, double points, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LinkButton)

    /** Changes the title and the accessible name together. */
    void setTitle(const QString &title);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    /** Room around the title for the focus ring. */
    static constexpr int padding = 2;
    /** The ring shows only when the keyboard brought the focus, not when a window opened. */
    bool m_focusRing = false;
};
