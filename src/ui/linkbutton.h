// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

/** A button that reads as a link: its text in the link colour, underlined while the pointer
 *  is over it or it has the keyboard focus, which also draws a focus frame. */
class LinkButton final : public QAbstractButton {
    Q_OBJECT

public:
    LinkButton(const QString &text, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};
