// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/groweffect.h"

#include <QPainter>

// Redraws the source widget as a pixmap through a transform, and is enabled only while that
// transform is not the identity.
GrowEffect::GrowEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
    setEnabled(false);
}

void GrowEffect::setTransform(const QTransform &transform)
{
    m_transform = transform;
    setEnabled(!transform.isIdentity());
    update();
}

void GrowEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Combined with the painter's own transform, which must be kept.
    painter->setWorldTransform(m_transform, true);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
