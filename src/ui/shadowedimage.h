// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/shadow.h"

#include <QImage>
#include <QWidget>

/** An image shown at a fixed size in points with a drop shadow. The widget is larger than the
 *  image by margin() on every side, where the shadow falls; layouts subtract it from their
 *  spacing. The image is drawn smoothly scaled from its own resolution, so it stays sharp at
 *  any device pixel ratio it was made for. */
class ShadowedImage final : public QWidget {
    Q_OBJECT

public:
    ShadowedImage(QImage image, double side, Shadow shadow, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ShadowedImage)

    int margin() const { return m_margin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    double m_side;
    Shadow m_shadow;
    int m_margin;
};
