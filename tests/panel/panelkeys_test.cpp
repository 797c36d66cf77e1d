// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelkeys.h"

#include <gtest/gtest.h>

namespace {

using PanelKeys::Action;

// Three rules meet in this table. Control, Alt or Meta sends a key to passOn, even one that has an
// action of its own, while Shift and the keypad flag change nothing. After that, named keys such
// as Return and the arrows go by key code. What is left goes by the text it produces.
TEST(PanelKeys, EachKeyHasItsAction)
{
    const struct {
        const char *name;
        int key;
        // On macOS, Qt reports the Command key as ControlModifier and the Control key as
        // MetaModifier. It also sets KeypadModifier on arrow keys there, so ignoring that flag is
        // what keeps the arrows working.
        Qt::KeyboardModifiers modifiers;
        // Typing is judged by this text and not by the key code: with Key_unknown, "e" plus a
        // combining accent selects, but "a." is passed on because one character in it is neither
        // letter, mark, digit nor plain space.
        const char *text;
        Action action;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", Action::launchSelection},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", Action::launchSelection},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", Action::hide},
        {"left", Qt::Key_Left, Qt::NoModifier, "", Action::moveLeft},
        {"right", Qt::Key_Right, Qt::NoModifier, "", Action::moveRight},
        {"up", Qt::Key_Up, Qt::NoModifier, "", Action::moveUp},
        {"down", Qt::Key_Down, Qt::NoModifier, "", Action::moveDown},
        {"keypad arrow", Qt::Key_Down, Qt::KeypadModifier, "", Action::moveDown},
        {"Shift-arrow", Qt::Key_Up, Qt::ShiftModifier, "", Action::moveUp},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", Action::swallow},
        {"Shift-Tab", Qt::Key_Backtab, Qt::ShiftModifier, "\t", Action::swallow},
        {"letter", Qt::Key_S, Qt::NoModifier, "s", Action::typeToSelect},
        {"capital", Qt::Key_S, Qt::ShiftModifier, "S", Action::typeToSelect},
        {"digit", Qt::Key_4, Qt::NoModifier, "4", Action::typeToSelect},
        {"keypad digit", Qt::Key_4, Qt::KeypadModifier, "4", Action::typeToSelect},
        {"space", Qt::Key_Space, Qt::NoModifier, " ", Action::typeToSelect},
        {"accented letter", Qt::Key_Eacute, Qt::NoModifier, "é", Action::typeToSelect},
        {"letter and mark", Qt::Key_unknown, Qt::NoModifier, "e\u0301", Action::typeToSelect},
        {"hyphen", Qt::Key_Minus, Qt::NoModifier, "-", Action::passOn},
        {"full stop", Qt::Key_Period, Qt::NoModifier, ".", Action::passOn},
        {"letters and a full stop", Qt::Key_unknown, Qt::NoModifier, "a.", Action::passOn},
        {"no-break space", Qt::Key_unknown, Qt::NoModifier, "\u00a0", Action::passOn},
        {"function key", Qt::Key_F5, Qt::NoModifier, "", Action::passOn},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", Action::passOn},
        // Command shortcuts and other modified keys go to the normal handling, arrows and Return too.
        {"Command-W", Qt::Key_W, Qt::ControlModifier, "\x17", Action::passOn},
        {"Command-Q", Qt::Key_Q, Qt::ControlModifier, "\x11", Action::passOn},
        {"Option-letter", Qt::Key_A, Qt::AltModifier, "a", Action::passOn},
        {"Meta-letter", Qt::Key_A, Qt::MetaModifier, "a", Action::passOn},
        {"Control-Return", Qt::Key_Return, Qt::ControlModifier, "\r", Action::passOn},
        {"Option-Escape", Qt::Key_Escape, Qt::AltModifier, "\x1b", Action::passOn},
        {"Command-Shift-arrow", Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "", Action::passOn},
    };
    // The literals are UTF-8, so they are decoded as such; otherwise "é" would arrive as two wrong
    // characters.
    for (const auto &c : cases)
        EXPECT_EQ(PanelKeys::action(c.key, c.modifiers, QString::fromUtf8(c.text)), c.action) << c.name;
}

} // namespace
