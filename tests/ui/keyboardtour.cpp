// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keyboardtour.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

namespace KeyboardTour {

QStringList names(QWidget &window)
{
    QWidget *first = QApplication::focusWidget();
    if (!first) {
        QTest::keyClick(&window, Qt::Key_Tab);
        first = QApplication::focusWidget();
    }
    if (!first)
        return {};
    QStringList names{accessibleName(first)};
    // More presses than any of these windows has controls, so a tour that never closes ends.
    for (int press = 0; press < 50; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == first)
            break;
        names.append(accessibleName(focus));
    }
    return names;
}

} // namespace KeyboardTour
