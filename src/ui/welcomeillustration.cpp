// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/welcomeillustration.h"

#include "bundles/shadow.h"
#include "ui/panelpalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Paints one of three small scenes, chosen at construction. paintEvent lays the rounded background
// and hands the painter to the method of the scene, which places its shapes with fillRounded and
// its icons with paintIcon. Colours are fetched from the palette at each paint, so the widget
// holds no copy that could go stale.
QColor primary(double opacity)
{
    return PanelPalette::withOpacity(PanelPalette::current(false).primary, opacity);
}

void fillRounded(QPainter &painter, const QRectF &rect, double radius, const QColor &colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, colour);
}

} // namespace

WelcomeIllustration::WelcomeIllustration(Scene scene, QImage stackIcon, std::optional<QImage> appIcon, QWidget *parent)
    : QWidget(parent)
    , m_scene(scene)
    , m_stackIcon(std::move(stackIcon))
    , m_appIcon(std::move(appIcon))
{
    setFixedSize(size);
    // A picture of what the text says; the text is what assistive technology reads.
    setAccessibleName(QString());
}

void WelcomeIllustration::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    fillRounded(painter, QRectF(rect()), 10, primary(0.06));
    switch (m_scene) {
    case Scene::dock:
        paintDock(painter);
        return;
    case Scene::drop:
        paintDrop(painter);
        return;
    case Scene::menu:
        paintMenu(painter);
        return;
    }
}

// The same lambda serves twice: first Shadow gets it as the shape to shade, then it runs directly.
// The order matters, as the icon has to lie on top of its shadow.
void WelcomeIllustration::paintIcon(QPainter &painter, const QImage &icon, QPointF centre, double side, double opacity,
                                    double blur, double drop) const
{
    const QRectF target(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const auto draw = [&](QPainter &p) { p.drawImage(target, icon); };
    Shadow{QPointF(0, drop), blur, QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity))}
        .paint(painter, QRectF(rect()), draw);
    draw(painter);
}

void WelcomeIllustration::paintDock(QPainter &painter) const
{
    // A strip of the Dock with the stack between two other tiles, bottoms aligned.
    constexpr double tile = 14;
    constexpr double gap = 4;
    constexpr double stack = 28;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The shared bottom edge. In a height of 56 the centre is at 28, so the stack spans 14 to 42
    // and the small tiles 28 to 42.
    const double bottom = centre.y() + stack / 2;
    fillRounded(painter, QRectF(centre.x() - 36, centre.y() - stack / 2 - 5, 72, stack + 10), 7, primary(0.05));
    for (const double side : {-1.0, 1.0}) {
        // Half the stack, the gap and half a tile away from the centre: 14 + 4 + 7 = 25. In a
        // width of 80 the tiles are centred at 15 and 65, inside a strip from 4 to 76.
        const double x = centre.x() + side * (stack / 2 + gap + tile / 2);
        fillRounded(painter, QRectF(x - tile / 2, bottom - tile, tile, tile), 4, primary(0.10));
    }
    paintIcon(painter, m_stackIcon, centre, stack, 0.15, 3, 1);
}

void WelcomeIllustration::paintDrop(QPainter &painter) const
{
    // Shifted right and down from the middle, to (48, 31), which leaves room at the upper left for
    // the app at (26, 17).
    const QPointF stackCentre(width() / 2.0 + 8, height() / 2.0 + 3);
    paintIcon(painter, m_stackIcon, stackCentre, 40, 0.15, 4, 2);
    if (!m_appIcon)
        return;
    // The app on its way in: above and to the left, tilted as a dragged icon is.
    painter.save();
    const QPointF appCentre(stackCentre.x() - 22, stackCentre.y() - 14);
    // Moving the origin to the icon's centre and back makes it turn on the spot; a bare rotation
    // would swing it around the widget's corner.
    painter.translate(appCentre);
    painter.rotate(-12);
    painter.translate(-appCentre);
    paintIcon(painter, *m_appIcon, appCentre, 24, 0.20, 2, 2);
    painter.restore();
}

void WelcomeIllustration::paintMenu(QPainter &painter) const
{
    paintIcon(painter, m_stackIcon, QPointF(22, height() / 2.0), 30, 0.15, 3, 1);
    const QRectF menu(42, 9, 30, height() - 18);
    fillRounded(painter, menu, 6, PanelPalette::current(false).windowBackground);
    painter.setPen(QPen(primary(0.12), 0.75));
    QPainterPath outline;
    outline.addRoundedRect(menu, 6, 6);
    painter.drawPath(outline);
    const double lengths[] = {0.8, 0.55, 0.7, 0.45};
    for (int row = 0; row < 4; ++row) {
        // Four bars stand for menu entries. The menu spans 9 to 47, so they start at 17, 24.5, 32
        // and 39.5 and the last ends at 42.5; the first is 20 * 0.8 = 16 wide.
        const double y = menu.top() + 8 + row * 7.5;
        fillRounded(painter, QRectF(menu.left() + 5, y, (menu.width() - 10) * lengths[row], 3), 1.5, primary(0.30));
    }
}
