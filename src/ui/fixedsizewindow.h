// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/contentsizefollower.h"

#include <QWidget>

/** A titled, closable window that hosts one content widget at the content's preferred size,
 *  follows that size as it changes, and cannot be resized by the user. Closing hides it; it is
 *  not deleted. It is made hidden; the caller centres and shows it. */
class FixedSizeWindow final : public QWidget {
    Q_OBJECT

public:
    /** A hidden title leaves the window manager's title empty; the title stays the window's
     *  accessible name. */
    enum class Title { shown, hidden };

    /** Takes `content` as its child. */
    FixedSizeWindow(QWidget *content, const QString &title, Title shown);
    Q_DISABLE_COPY_MOVE(FixedSizeWindow)

protected:
    bool event(QEvent *event) override;

private:
    ContentSizeFollower m_follower;
};
