// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

/** Stands in for the windows that are not built yet (welcome, stack editor, sharing):
 *  each call notes in the log that the window is missing, so a user's request
 *  leaves a trace instead of vanishing. The about box is a plain message box until then. */
class WindowsStandIn final {
public:
    void presentWelcome() const;
    void presentAbout() const;
    void newStack() const;
    void editStack() const;
    void share(const QPointF &anchor) const;
};
