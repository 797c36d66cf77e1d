// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelkeys.h"

#include <QChar>
#include <QList>

namespace PanelKeys {

Action action(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // Command shortcuts and the like belong to the menus; Shift and the keypad flag do not count.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return Action::passOn;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Action::launchSelection;
    case Qt::Key_Escape:
        return Action::hide;
    case Qt::Key_Left:
        return Action::moveLeft;
    case Qt::Key_Right:
        return Action::moveRight;
    case Qt::Key_Up:
        return Action::moveUp;
    case Qt::Key_Down:
        return Action::moveDown;
    // Qt reports Shift+Tab as Key_Backtab, so both need naming to keep the key from moving the
    // focus.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Action::swallow;
    default:
        // "a" selects by name, while "/" or a key that types nothing is passed on.
        return selectsByName(text) ? Action::typeToSelect : Action::passOn;
    }
}

bool selectsByName(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Read as whole code points, because a letter beyond U+FFFF is two surrogates in a QString,
    // and neither half counts as a letter.
    for (const uint point : text.toUcs4()) {
        const auto scalar = static_cast<char32_t>(point);
        // Marks are accepted so that "e" followed by a combining accent passes. One other
        // character, a tab included, rejects the whole text.
        if (!(QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar) || scalar == U' '))
            return false;
    }
    return true;
}

} // namespace PanelKeys
