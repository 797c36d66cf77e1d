// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/runningdot.h"

#include "panel/panelmetrics.h"
#include "ui/panelpalette.h"

#include <QPainter>

// While `on` is set, fills a borderless circle in the palette's primary colour, and otherwise
// leaves the painter untouched.
void RunningDot::paint(QPainter &painter, const QPointF &centre, const PanelPalette &palette) const
{
    if (!on)
        return;
    const double radius = PanelMetrics::runningDotSize / 2;
    // The caller gets its own pen and brush back afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelPalette::withOpacity(palette.primary, PanelMetrics::runningDotOpacity));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}
