// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsEffect>
#include <QTransform>

/** Draws a widget and everything inside it (child widgets too) through a transform: the
 *  panel's grow and shrink. At rest it switches itself off, so the widget paints as usual. */
class GrowEffect final : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit GrowEffect(QObject *parent = nullptr);
    /** In the widget's own coordinates. */
    void setTransform(const QTransform &transform);
    const QTransform &transform() const { return m_transform; }

protected:
    void draw(QPainter *painter) override;

private:
    QTransform m_transform;
};
