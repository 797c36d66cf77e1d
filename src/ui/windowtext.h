// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

/** Labels of the welcome and about windows: the system font at a size in points (one point per
 *  logical pixel) in one of three tones of the window's text colour. */
namespace WindowText {
enum class Tone { primary, secondary, tertiary };

QLabel *label(const QString &text, double points, Tone tone, QFont::Weight weight = QFont::Normal,
              QWidget *parent = nullptr);
/** Makes `label` wrap at `width`: a label that may wrap measures its preferred height for the
 *  widest it may become. */
QLabel *wrapped(QLabel *label, int width);
/** A row holding `label` with `margin` on both sides. A wrapped label measures its height for
 *  the width the layout offers it, so it must not be centred in a wider row. */
QHBoxLayout *inset(QLabel *label, int margin);
/** Gives `widget` the text colour of `tone`. */
void setTone(QWidget &widget, Tone tone);
} // namespace WindowText
