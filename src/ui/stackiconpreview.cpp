// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackiconpreview.h"

#include "bundles/iconrenderer.h"
#include "bundles/shadow.h"

#include <QPainter>

namespace {
// Room around the icon for its shadow.
constexpr int shadowMargin = 4;
// The blur of 3 and the downward offset of 1 together just fill the margin of 4. The alpha comes
// to 38.
const Shadow iconShadow{QPointF(0, 1), 3, QColor(0, 0, 0, qRound(255 * 0.15))};
} // namespace

StackIconPreview::StackIconPreview(QList<QImage> apps, QWidget *parent)
    : QWidget(parent)
    , m_apps(std::move(apps))
{
    setFixedSize(sizeHint());
}

void StackIconPreview::setIdentity(const StackIdentity &identity)
{
    // An unchanged identity costs no repaint, so callers may pass it after every edit.
    if (identity == m_identity)
        return;
    m_identity = identity;
    update();
}

QSize StackIconPreview::sizeHint() const
{
    // 64 plus 4 on both sides makes 72.
    return {side + 2 * shadowMargin, side + 2 * shadowMargin};
}

void StackIconPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rendered anew at each paint with the current pixel ratio, so a change of screen needs no
    // extra handling.
    const QImage icon = IconRenderer::image(m_identity, m_apps, side, devicePixelRatioF());
    const QRectF target(shadowMargin, shadowMargin, side, side);
    iconShadow.paint(painter, QRectF(rect()), [&](QPainter &shape) { shape.drawImage(target, icon); });
    painter.drawImage(target, icon);
}
