// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockanchor.h"

#include "platform/pointer.h"
#include "support/fakeplank.h"
#include "support/fakewindowserver.h"
#include "support/privatebushome.h"

namespace {

const QString mail = QStringLiteral("file:///usr/share/applications/mail.desktop");
const QString work = QStringLiteral("file:///home/u/.local/share/applications/der.uzarudi.dazad.work_1a2b3c4d.desktop");

/** A window at this frame in X coordinates, as the window server lists it. */
WindowServer::Window windowOf(WindowServer::Kind kind, const QRectF &frame)
{
    WindowServer::Window window;
    window.id = 9;
    window.kind = kind;
    window.frame = QRectF(Pointer::fromDevice(frame.topLeft()), Pointer::fromDevice(frame.bottomRight())).normalized();
    return window;
}

using DockAnchorTest = PrivateBusHome;

// The test's Plank shows the stack's launcher second, its hover point at (150, 831) above a
// bottom dock.
TEST_F(DockAnchorTest, PlanksPointCountsOnlyWhereADockWindowSpans)
{
    FakePlank plank({{QStringLiteral("dock1"), {mail, work}}});
    ASSERT_TRUE(plank.ready());
    // The icon's centre: Plank's x, halfway up the dock.
    const DockAnchor::Anchor beside{Pointer::fromDevice(QPointF(150, 867)), DockEdge::bottom};
    const struct {
        const char *title;
        QList<WindowServer::Window> windows;
        std::optional<DockAnchor::Anchor> expected;
    } cases[] = {
        {"on the dock", {windowOf(WindowServer::Kind::dock, {100, 834, 300, 66})}, beside},
        {"at the dock's end, where an item not drawn yet is put", {windowOf(WindowServer::Kind::dock, {150, 834, 300, 66})}, std::nullopt},
        {"beyond the dock", {windowOf(WindowServer::Kind::dock, {200, 834, 300, 66})}, std::nullopt},
        {"over an ordinary window only", {windowOf(WindowServer::Kind::normal, {0, 834, 1280, 66})}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DockAnchor::ofLauncher(work, FakeWindowServer(c.windows)), c.expected) << c.title;
    EXPECT_FALSE(DockAnchor::ofLauncher(work + QStringLiteral("x"), FakeWindowServer(cases[0].windows)))
        << "a launcher Plank does not show";
}

TEST_F(DockAnchorTest, WithoutPlankThereIsNoAnchor)
{
    EXPECT_FALSE(DockAnchor::ofLauncher(work, FakeWindowServer({windowOf(WindowServer::Kind::dock, {0, 834, 1280, 66})})));
}

} // namespace
