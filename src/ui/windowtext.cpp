// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowtext.h"

#include "ui/panelpalette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace WindowText {

// Builds and colours text labels for windows. label() makes the QLabel and colours it through
// setTone; wrapped() and inset() adapt a label that exists and return it or its row, so calls can
// be nested.
QLabel *label(const QString &text, double points, Tone tone, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(PanelPalette::font(points, weight));
    // By default Qt guesses the format and would render text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    setTone(*label, tone);
    return label;
}

QLabel *wrapped(QLabel *label, int width)
{
    label->setWordWrap(true);
    label->setFixedWidth(width);
    return label;
}

QHBoxLayout *inset(QLabel *label, int margin)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->addWidget(label);
    return layout;
}

void setTone(QWidget &widget, Tone tone)
{
    const PanelPalette colours = PanelPalette::current(false);
    QPalette palette = widget.palette();
    const QColor colour = tone == Tone::primary     ? colours.primary
                          : tone == Tone::secondary ? colours.secondary
                                                    : colours.tertiary;
    palette.setColor(QPalette::WindowText, colour);
    // Labels draw with WindowText and buttons with ButtonText; setting both lets one function
    // serve either.
    palette.setColor(QPalette::ButtonText, colour);
    widget.setPalette(palette);
}

} // namespace WindowText
