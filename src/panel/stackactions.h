// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackentry.h"

#include <QPoint>
#include <QSizeF>

#include <functional>

/** What the panel's content asks of its owner. Unset callbacks do nothing. */
struct StackActions {
    /** Open the app. */
    std::function<void(const StackEntry &)> launch;
    /** Show the open dialog for adding apps. */
    std::function<void()> addViaDialog;
    /** Show the stack's own menu at that global point (a click with the menu button where
     *  no app is). */
    std::function<void(const QPoint &)> stackMenu;
    /** The content's size changed; the panel refits itself here. */
    std::function<void(const QSizeF &)> contentSizeChanged;
};
