// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

/** The dragged app's icon, floating under the pointer while an item is dragged. It takes no
 *  input and never activates. */
class DragImage final : public QWidget {
    Q_OBJECT

public:
    /** An image `side` points square whose centre sits `offset` from the pointer. */
    DragImage(const QImage &icon, double side, const QPointF &offset);
    /** Follows the pointer at this global Qt position. */
    void follow(const QPoint &pointer);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_icon;
    QPointF m_offset;
};
