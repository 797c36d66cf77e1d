// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/vanisheffect.h"

#include <QPainter>

#include <array>

namespace {
// Draws a short-lived cloud of pale discs in a frameless window of its own. showAt creates the
// widget, shows it and starts the animation; each new value schedules a repaint, and paintEvent
// reads the progress back from the animation. When the animation finishes, the window closes.
constexpr int side = 64;
constexpr int durationMs = 250;
// Puffs around the centre, as fractions of the half side: x, y, radius.
constexpr std::array<std::array<double, 3>, 5> puffs{{
    {0.0, 0.0, 0.45}, {-0.35, -0.2, 0.3}, {0.35, -0.15, 0.32}, {-0.2, 0.3, 0.28}, {0.25, 0.3, 0.3}}};
} // namespace

void VanishEffect::showAt(const QPoint &centre)
{
    auto *effect = new VanishEffect(centre);
    effect->show();
    effect->m_progress.start();
}

VanishEffect::VanishEffect(const QPoint &centre)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Nothing else frees the widget: it has no parent and showAt keeps no pointer, so the close at
    // the end of the animation must also delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(centre.x() - side / 2, centre.y() - side / 2, side, side);
    m_progress.setStartValue(0.0);
    m_progress.setEndValue(1.0);
    m_progress.setDuration(durationMs);
    m_progress.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_progress, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_progress, &QVariantAnimation::finished, this, &QWidget::close);
}

void VanishEffect::paintEvent(QPaintEvent *)
{
    const double t = m_progress.currentValue().toDouble();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 230, static_cast<int>(220 * (1 - t))));
    const double half = side / 2.0;
    // Offsets and radii grow together from half to full size. The puff at x -0.35 with radius 0.3
    // starts 5.6 left of the centre, 4.8 in radius, and ends 11.2 left, 9.6 in radius.
    const double swell = 0.5 + 0.5 * t;
    for (const auto &puff : puffs) {
        const QPointF centre(half + puff[0] * half * swell, half + puff[1] * half * swell);
        const double radius = puff[2] * half * swell;
        painter.drawEllipse(centre, radius, radius);
    }
}
