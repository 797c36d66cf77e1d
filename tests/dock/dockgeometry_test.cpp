// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/dockgeometry.h"
#include "platform/defaults.h"
#include "support/capturinglog.h"
#include "support/fakewindowserver.h"
#include "support/testhome.h"

namespace {

using Screen = Screens::Screen;

class FakeScreens final : public Screens {
public:
    QList<Screen> screens;
    std::optional<Screen> focused;

    QList<Screen> all() const override { return screens; }
    std::optional<Screen> main() const override { return focused; }
};

WindowServer::Window window(quint32 id, const QRectF &frame, WindowServer::Kind kind = WindowServer::Kind::normal,
                            const QString &owner = {})
{
    return {id, 100 + id, owner, kind, frame, 1};
}

Screen screen(const QString &name, const QRectF &frame, const QRectF &visible)
{
    return {name, Screens::displayID(name), frame, visible};
}

const QRectF full(0, 0, 1440, 900);
const QString noStripPrefix = QStringLiteral("Umbel: dock area: no reserved strip, ");

class DockGeometryTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // After the fresh home, which resets the log's sink.
        log.emplace();
    }
    QStringList lines() const { return log->lines(); }
    QString lastLine() const { return lines().isEmpty() ? QString() : lines().last(); }
    std::optional<DockGeometry::Area> area(const std::optional<QPointF> &point, DockEdge edge)
    {
        return DockGeometry::area(point, edge, screens, server);
    }
    void setTileSize(const QVariant &size) { ASSERT_TRUE(dock.setValue(QStringLiteral("tilesize"), size)); }

    FakeScreens screens;
    FakeWindowServer server;
    std::optional<CapturingLog> log;
    Defaults dock{QStringLiteral("com.apple.dock")};
};

TEST_F(DockGeometryTest, AReservedStripOfTwentyPointsKeepsTheVisibleFrame)
{
    const struct {
        DockEdge edge;
        QRectF visible;
    } cases[] = {
        {DockEdge::bottom, {0, 20, 1440, 855}},
        {DockEdge::left, {20, 0, 1420, 875}},
        {DockEdge::right, {0, 0, 1420, 875}},
    };
    for (const auto &c : cases) {
        screens.screens = {screen(QStringLiteral("A"), full, c.visible)};
        const auto result = area(QPointF(700, 10), c.edge);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->frame, c.visible) << int(c.edge);
        EXPECT_EQ(result->screen, screens.screens.first());
    }
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(server.asked, 0);
}

TEST_F(DockGeometryTest, WithoutAStripTheDepthIsEstimatedFromTheTileSize)
{
    const struct {
        QVariant tileSize;
        std::optional<QPointF> point;
        double depth;
        const char *line;
    } cases[] = {
        {QVariant(), std::nullopt, 90, "no click point, estimated 90 pt"},
        {qint64(48), std::nullopt, 74, "no click point, estimated 74 pt"},
        {qint64(200), std::nullopt, 90, "no click point, estimated 90 pt"},
        {qint64(15), std::nullopt, 90, "no click point, estimated 90 pt"},
        {qint64(16), std::nullopt, 42, "no click point, estimated 42 pt"},
        {qint64(128), std::nullopt, 154, "no click point, estimated 154 pt"},
        {48.7, std::nullopt, 74.7, "no click point, estimated 74 pt"},
        {QStringLiteral("48"), std::nullopt, 90, "no click point, estimated 90 pt"},
        // No Dock window under the pointer (the click came from the keyboard).
        {qint64(48), QPointF(700, 5), 74, "measuring failed, estimated 74 pt"},
    };
    // 19.5 pt is not a reserved strip yet.
    const QRectF visible(0, 19.5, 1440, 855.5);
    screens.screens = {screen(QStringLiteral("A"), full, visible)};
    for (const auto &c : cases) {
        if (c.tileSize.isValid())
            setTileSize(c.tileSize);
        const auto result = area(c.point, DockEdge::bottom);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->frame, QRectF(0, c.depth, 1440, 875 - c.depth)) << c.line;
        EXPECT_EQ(lastLine(), noStripPrefix + QString::fromUtf8(c.line));
    }
}

TEST_F(DockGeometryTest, AnAutoHidingDockIsMeasuredUnderThePointer)
{
    const QRectF visible(0, 0, 1440, 875);
    screens.screens = {screen(QStringLiteral("A"), full, visible)};
    // The Dock's windows end 75 pt above the screen's bottom; a window overlaps its lower
    // part far from the pointer, and the Dock leaves a gap below the pointer, which the
    // probes must not reach since they start beyond the pointer.
    server.list = {window(1, {1000, 0, 300, 200}), window(2, {300, 0, 800, 10}, WindowServer::Kind::dock),
                   window(3, {300, 20, 800, 55}, WindowServer::Kind::dock), window(4, full, WindowServer::Kind::desktop)};

    const auto result = area(QPointF(700.6, 30.4), DockEdge::bottom);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->frame, QRectF(0, 75, 1440, 800));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 75 pt")});
    EXPECT_EQ(server.asked, 1) << "every probe answered from one look at the windows";

    // A visible frame that starts higher than the Dock's top wins.
    screens.screens = {screen(QStringLiteral("A"), full, {0, 18, 1440, 857})};
    server.list = {window(3, {300, 0, 800, 15}, WindowServer::Kind::dock)};
    EXPECT_EQ(area(QPointF(700, 3), DockEdge::bottom)->frame, QRectF(0, 18, 1440, 857));
}

TEST_F(DockGeometryTest, SideDocksAreMeasuredInward)
{
    const QRectF visible(0, 0, 1440, 875);
    screens.screens = {screen(QStringLiteral("A"), full, visible)};

    server.list = {window(1, {0, 100, 60, 600}, WindowServer::Kind::dock)};
    EXPECT_EQ(area(QPointF(10, 400), DockEdge::left)->frame, QRectF(60, 0, 1380, 875));
    EXPECT_EQ(lastLine(), QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 60 pt"));

    // Cut from the right: the left edge and the height are the visible frame's. The Dock's
    // left edge lies inside it, so the first point beside it is 61 pt from the screen edge.
    server.list = {window(1, {1380, 100, 60, 600}, WindowServer::Kind::dock)};
    EXPECT_EQ(area(QPointF(1430, 400), DockEdge::right)->frame, QRectF(0, 0, 1379, 875));
    EXPECT_EQ(lastLine(), QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 61 pt"));
}

TEST_F(DockGeometryTest, TheDockIsFoundByWindowTypeOrByItsProcessName)
{
    screens.screens = {screen(QStringLiteral("A"), full, {0, 0, 1440, 875})};
    server.list = {window(7, {300, 0, 800, 64}, WindowServer::Kind::normal, QStringLiteral("plank"))};
    EXPECT_EQ(area(QPointF(700, 10), DockEdge::bottom)->frame.y(), 90);
    EXPECT_EQ(lastLine(), noStripPrefix + QStringLiteral("measuring failed, estimated 90 pt"));

    ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-dock-processes"), QVariantList{QStringLiteral("plank")}));
    EXPECT_EQ(area(QPointF(700, 10), DockEdge::bottom)->frame.y(), 64);
    EXPECT_EQ(lastLine(), QStringLiteral("Umbel: dock area: no reserved strip, Dock measured 64 pt"));
}

TEST_F(DockGeometryTest, MeasuringFailsWhenTheDockIsCoveredOrTooDeep)
{
    screens.screens = {screen(QStringLiteral("A"), full, {0, 0, 1440, 875})};
    const QList<WindowServer::Window> docks[] = {
        // Another window lies over the Dock under the pointer.
        {window(1, {600, 0, 200, 200}), window(2, {300, 0, 800, 75}, WindowServer::Kind::dock)},
        // The Dock reaches past the deepest probe.
        {window(2, {300, 0, 800, 400}, WindowServer::Kind::dock)},
        // The window under the pointer is no Dock window.
        {window(2, {300, 0, 800, 75}, WindowServer::Kind::other)},
    };
    for (const auto &list : docks) {
        server.list = list;
        EXPECT_EQ(area(QPointF(700, 30), DockEdge::bottom)->frame.y(), 90);
        EXPECT_EQ(lastLine(), noStripPrefix + QStringLiteral("measuring failed, estimated 90 pt"));
    }
    // A pointer already beyond the deepest probe is not measured either.
    server.list = {window(2, {300, 0, 800, 400}, WindowServer::Kind::dock)};
    EXPECT_EQ(area(QPointF(700, 350), DockEdge::bottom)->frame.y(), 90);
}

TEST_F(DockGeometryTest, ADockDeeperThanTheVisibleFrameLeavesAnEmptyArea)
{
    setTileSize(qint64(128));
    const struct {
        DockEdge edge;
        QRectF visible;
        QRectF area;
    } cases[] = {
        {DockEdge::bottom, {0, 0, 1440, 100}, {0, 154, 1440, 0}},
        {DockEdge::left, {0, 0, 100, 875}, {154, 0, 0, 875}},
        {DockEdge::right, {1340, 0, 100, 875}, {1340, 0, 0, 875}},
    };
    for (const auto &c : cases) {
        screens.screens = {screen(QStringLiteral("A"), full, c.visible)};
        EXPECT_EQ(area(std::nullopt, c.edge)->frame, c.area) << int(c.edge);
    }
}

TEST_F(DockGeometryTest, ThePointPicksTheScreenElseTheMainThenTheFirst)
{
    const Screen left = screen(QStringLiteral("left"), {-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1000});
    const Screen primary = screen(QStringLiteral("primary"), full, {0, 40, 1440, 835});
    const Screen top = screen(QStringLiteral("top"), {0, 900, 1440, 900}, {0, 900, 1440, 875});
    screens.screens = {primary, left, top};

    const struct {
        std::optional<QPointF> point;
        std::optional<Screen> focused;
        QString expected;
    } cases[] = {
        {QPointF(-1, 5), std::nullopt, QStringLiteral("left")},
        {QPointF(0, 900), std::nullopt, QStringLiteral("top")},
        {QPointF(1439.5, 899.5), std::nullopt, QStringLiteral("primary")},
        {QPointF(1440, 5), top, QStringLiteral("top")},
        {QPointF(1440, 5), std::nullopt, QStringLiteral("primary")},
        {std::nullopt, left, QStringLiteral("left")},
        {std::nullopt, std::nullopt, QStringLiteral("primary")},
    };
    for (const auto &c : cases) {
        screens.focused = c.focused;
        const auto result = area(c.point, DockEdge::bottom);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->screen.name, c.expected);
    }

    screens.screens.clear();
    screens.focused.reset();
    EXPECT_FALSE(area(QPointF(10, 10), DockEdge::bottom));
    EXPECT_FALSE(area(std::nullopt, DockEdge::bottom));
}

} // namespace

TEST_F(DockGeometryTest, TheDockStripIsADockWindowOrTheRoomBeyondTheVisibleFrame)
{
    // A screen whose Dock reserves 60 points at the bottom, and one beside it reserving nothing.
    screens.screens = {screen(QStringLiteral("A"), full, QRectF(0, 60, 1440, 840)),
                       screen(QStringLiteral("B"), QRectF(1440, 0, 1280, 800), QRectF(1440, 0, 1280, 800))};
    // A hiding dock's window on the second screen, and an ordinary window over the first's strip.
    server.list = {window(1, QRectF(1800, 0, 500, 66), WindowServer::Kind::dock),
                   window(2, QRectF(100, 0, 300, 40))};
    const struct {
        QPointF point;
        DockEdge edge;
        bool inStrip;
    } cases[] = {
        {{700, 30}, DockEdge::bottom, true},   // beyond the visible frame
        {{700, 60}, DockEdge::bottom, false},  // its lowest line is inside
        {{200, 20}, DockEdge::bottom, true},   // a window over the strip does not hide it
        {{2000, 30}, DockEdge::bottom, true},  // over the dock's window
        {{1600, 30}, DockEdge::bottom, false}, // beside it, nothing reserved
        {{700, 30}, DockEdge::left, false},    // only the Dock's edge counts
        {{-5, 30}, DockEdge::bottom, false},   // on no screen
    };
    for (const auto &c : cases)
        EXPECT_EQ(DockGeometry::isInDockStrip(c.point, c.edge, screens, server), c.inStrip)
            << c.point.x() << "," << c.point.y();
}

TEST_F(DockGeometryTest, TheStripOnTheRightIsRightOfTheVisibleFrame)
{
    screens.screens = {screen(QStringLiteral("A"), full, QRectF(0, 0, 1380, 900)),
                       screen(QStringLiteral("B"), QRectF(1440, 0, 1280, 800), QRectF(1440, 0, 1280, 800))};
    EXPECT_TRUE(DockGeometry::isInDockStrip({1400, 400}, DockEdge::right, screens, server));
    EXPECT_FALSE(DockGeometry::isInDockStrip({1370, 400}, DockEdge::right, screens, server));
    // A screen whose visible frame reaches its right edge has no strip.
    EXPECT_FALSE(DockGeometry::isInDockStrip({2719, 400}, DockEdge::right, screens, server));
}
