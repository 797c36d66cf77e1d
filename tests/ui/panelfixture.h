// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackstore.h"
#include "support/testhome.h"
#include "ui/stackpanel.h"
#include "ui/stackview.h"

#include <QList>

#include <memory>

/** A stack of sample apps in a fresh home, with its panel; launches are recorded. */
class PanelFixture : public TestHome {
protected:
    static inline const QString domain = QStringLiteral("der.uzarudi.dazad.paneltest");

    void SetUp() override;
    void TearDown() override;

    /** Turns the system's reduce-motion setting on or off. */
    static void setReduceMotion(bool on);
    /** Adds `count` sample apps and makes the panel. */
    void makePanel(int count);
    /** Makes the panel and opens it above a bottom Dock. */
    void open(int count);
    /** The entries' ids in store order. */
    QList<QUuid> order() const;
    /** The ids in the order the defaults hold them. */
    QStringList storedPaths() const { return StackStore::storedPaths(domain); }
    /** The centre of the entry's item in the view. */
    QPoint centreOf(qsizetype index) const;

    /** A key typed on the keyboard: it reaches the widget that has the focus in the panel. */
    void key(Qt::Key key);
    /** A press of `button` where the window system reports it: `point` in the panel's own
     *  coordinates, delivered to whichever widget lies there. */
    void pressOnWindow(const QPoint &point, Qt::MouseButton button);

    // Mouse events straight to the view, with the button state a real pointer would carry.
    void press(const QPoint &point, Qt::KeyboardModifiers modifiers = {});
    void moveTo(const QPoint &point, Qt::MouseButtons buttons = Qt::LeftButton);
    void release(const QPoint &point);

    std::unique_ptr<StackStore> store;
    std::unique_ptr<StackPanel> panel;
    QList<StackEntry> launched;
    int addRequests = 0;
    /** Where the stack's own menu was asked for, last. */
    std::optional<QPoint> stackMenuAt;
};
