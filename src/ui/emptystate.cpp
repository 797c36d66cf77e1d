// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/emptystate.h"

#include "panel/panelmetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>

using namespace PanelMetrics;

namespace {
// Lays out a painted title, a real button and a painted hint as one vertically centred column.
// resizeEvent() places the button and paintEvent() draws the texts, both from column(), so the two
// must keep using the same gaps. The colours set by setColors() style the button and are kept for
// painting.
const QString title = QStringLiteral("No apps yet");
const QString hint = QStringLiteral("or drag apps from the Applications folder\nonto this stack's Dock icon");

// Shared by measuring and painting, so the measured height fits the drawn text.
QFont titleFont()
{
    return PanelPalette::font(emptyTitleFont, QFont::Medium);
}

QFont hintFont()
{
    return PanelPalette::font(emptyHintFont);
}

/** Heights of the title, the button and the hint, and the top of the centred column. */
struct Column {
    double title;
    double button;
    double hint;
    double top;
};

// Heights of 20, 30 and 32 with gaps of 10 make 102, so a height of 302 puts the top at 100. In a
// widget too low for the column, the top is negative and it overflows equally at both ends.
Column column(const QPushButton &button, double height)
{
    const double gap = emptySpacing + emptyExtraSpacing;
    // The factor 2 matches the single line break in the hint; a longer hint needs a larger factor.
    Column c{QFontMetricsF(titleFont()).height(), static_cast<double>(button.sizeHint().height()),
             QFontMetricsF(hintFont()).lineSpacing() * 2, 0};
    c.top = (height - (c.title + gap + c.button + gap + c.hint)) / 2;
    return c;
}
} // namespace

EmptyState::EmptyState(std::function<void()> addApps, QWidget *parent)
    : QWidget(parent)
    , m_button(new QPushButton(QStringLiteral("Add Apps…"), this))
{
    // The panel keeps the keyboard: Tab does not reach the button and Return opens only a
    // selected app.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    // The lambda owns the callback. Calling an empty std::function would throw, hence the test.
    connect(m_button, &QPushButton::clicked, this, [addApps = std::move(addApps)] {
        if (addApps)
            addApps();
    });
}

void EmptyState::setColors(const PanelPalette &colors)
{
    m_colors = colors;
    // The prominent style: the accent colour behind white text.
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                                           " padding: 4px 14px; font-weight: 500; }"
                                           "QPushButton:pressed { background: %3; }")
                                .arg(colors.accent.name(), colors.alternateSelectedText.name(),
                                     colors.accent.darker(120).name()));
    // The style sheet covers only the button; the frame and texts need this repaint.
    update();
}

void EmptyState::resizeEvent(QResizeEvent *)
{
    const Column c = column(*m_button, height());
    const QSize size = m_button->sizeHint();
    m_button->setGeometry((width() - size.width()) / 2,
                          static_cast<int>(c.top + c.title + emptySpacing + emptyExtraSpacing), size.width(),
                          size.height());
}

void EmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dashed frame, stroked inside its edge.
    QPen dashes(m_colors.tertiary, 1);
    // Qt counts dash lengths in pen widths, so with a pen of 1 they are plain points.
    dashes.setDashPattern({emptyDashOn, emptyDashOff});
    painter.setPen(dashes);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(frame, emptyCornerRadius, emptyCornerRadius);

    const Column c = column(*m_button, height());
    painter.setFont(titleFont());
    painter.setPen(m_colors.primary);
    painter.drawText(QRectF(0, c.top, width(), c.title), Qt::AlignCenter, title);
    // Skips the title, the button and both gaps: in the example at column(), 100 + 20 + 30 + 20 =
    // 170.
    const double hintTop = c.top + c.title + c.button + 2 * (emptySpacing + emptyExtraSpacing);
    painter.setFont(hintFont());
    painter.setPen(m_colors.secondary);
    painter.drawText(QRectF(0, hintTop, width(), c.hint), Qt::AlignHCenter | Qt::AlignTop, hint);
}
