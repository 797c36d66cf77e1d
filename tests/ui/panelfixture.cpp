// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "platform/defaults.h"
#include "sampleapps.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// Drives a real panel over a store of sample apps and gives tests several ways to send it input.
// makePanel() builds the store and the panel without showing them, and open() shows the panel too,
// so one of them must run before the input helpers, centreOf() or order(), which dereference both
// pointers. The callbacks given to the panel write launches, add requests and the menu position
// into the fixture's own fields, where tests read them.
void PanelFixture::SetUp()
{
    TestHome::SetUp();
    // Most tests want the end state at once; the animation tests turn motion back on.
    setReduceMotion(true);
}

void PanelFixture::TearDown()
{
    // The panel was built on a reference to the store, so it goes before the store, and both go
    // before the home.
    panel.reset();
    store.reset();
    TestHome::TearDown();
}

void PanelFixture::setReduceMotion(bool on)
{
    Defaults(QStringLiteral("NSGlobalDomain")).setValue(QStringLiteral("reduceMotion"), on);
}

void PanelFixture::makePanel(int count)
{
    store = std::make_unique<StackStore>(domain);
    store->add(SampleApps::makeMany(path(QStringLiteral("Applications")), count));
    StackActions actions;
    actions.launch = [this](const StackEntry &entry) { launched.append(entry); };
    actions.addViaDialog = [this] { ++addRequests; };
    actions.stackMenu = [this](const QPoint &at) { stackMenuAt = at; };
    panel = std::make_unique<StackPanel>(*store, actions);
}

void PanelFixture::open(int count)
{
    makePanel(count);
    panel->show(QPointF(400, 10));
    QCoreApplication::processEvents();
}

void PanelFixture::key(Qt::Key key)
{
    QTest::keyClick(panel->windowHandle(), key);
}

void PanelFixture::pressOnWindow(const QPoint &point, Qt::MouseButton button)
{
    QTest::mousePress(panel->windowHandle(), button, {}, point);
}

QList<QUuid> PanelFixture::order() const
{
    QList<QUuid> ids;
    for (const StackEntry &entry : store->entries())
        ids.append(entry.id);
    return ids;
}

QPoint PanelFixture::centreOf(qsizetype index) const
{
    const auto rect = panel->view().itemRect(store->entries()[index].id);
    // (-1, -1) lies outside the view and marks an entry without a rectangle; the index itself must
    // be in range.
    return rect ? rect->center().toPoint() : QPoint(-1, -1);
}

void PanelFixture::press(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    StackView &view = panel->view();
    // Sent straight to the view, so no hit testing takes place. A press counts its own button
    // among those held, hence left twice.
    QMouseEvent event(QEvent::MouseButtonPress, point, view.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(&view, &event);
}

void PanelFixture::moveTo(const QPoint &point, Qt::MouseButtons buttons)
{
    StackView &view = panel->view();
    // A move has no button of its own; a drag shows only in the held buttons.
    QMouseEvent event(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, buttons, {});
    QApplication::sendEvent(&view, &event);
}

void PanelFixture::release(const QPoint &point)
{
    StackView &view = panel->view();
    QMouseEvent event(QEvent::MouseButtonRelease, point, view.mapToGlobal(point), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&view, &event);
}
