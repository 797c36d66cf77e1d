// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <Qt>

/** Which key does what while the panel has the keyboard. */
namespace PanelKeys {

enum class Action {
    /** Not the panel's: leave it to the normal handling (menu shortcuts, other keys). */
    passOn,
    /** Open the selected entry, when it exists and is not missing. */
    launchSelection,
    /** Close the panel. */
    hide,
    moveLeft,
    moveRight,
    moveUp,
    moveDown,
    /** Take the key and do nothing (Tab: the panel has no focus chain). */
    swallow,
    /** Type the key's characters to select by name. */
    typeToSelect,
};

/** The action for a key press: `key` is a Qt::Key, `text` the characters it typed. Any
 *  Control, Alt or Meta modifier passes the key on, whatever it is. */
Action action(int key, Qt::KeyboardModifiers modifiers, const QString &text);
/** Whether the characters can select by name: not empty, and only letters, marks, digits and
 *  the plain space. */
bool selectsByName(const QString &text);

} // namespace PanelKeys
