// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QWidget;

/** Walks a shown window with the Tab key, as a keyboard user would, from the control that has
 *  the focus (else the first one Tab reaches) until the focus comes round again. */
namespace KeyboardTour {
/** The accessible names of the controls Tab reaches, in order; an unnamed one reads as "". */
QStringList names(QWidget &window);
} // namespace KeyboardTour
