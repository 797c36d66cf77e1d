// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

/** An image drawn into a square of fixed size in points, smoothly scaled from however many
 *  pixels it has, so a large image stays sharp on any screen. */
class IconView final : public QWidget {
    Q_OBJECT

public:
    IconView(int points, QWidget *parent);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
