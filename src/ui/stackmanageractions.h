// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

/** What the manager asks of the application: the editor, in create mode or for one stack,
 *  and the welcome window. Each may be empty. */
struct StackManagerActions {
    std::function<void()> newStack;
    /** Takes the bundle of the stack to edit. */
    std::function<void(const QString &bundle)> edit;
    std::function<void()> welcome;
};
