// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/captionlabel.h"

#include "ui/panelpalette.h"

// Styles the label once, at construction: the colour is read then, and markup in the text is shown
// literally.
CaptionLabel::CaptionLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(PanelPalette::font(points));
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, PanelPalette::current(false).secondary);
    setPalette(colors);
}
