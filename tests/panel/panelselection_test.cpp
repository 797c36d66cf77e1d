// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panelselection.h"

#include "support/qtprinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Move = PanelSelection::Move;

QList<StackEntry> entries(const QStringList &names)
{
    QList<StackEntry> result;
    for (const QString &name : names) {
        StackEntry entry;
        entry.id = QUuid::createUuid();
        entry.name = name;
        entry.path = QStringLiteral("/Applications/") + name + QStringLiteral(".app");
        result.append(entry);
    }
    return result;
}

QList<StackEntry> numbered(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("App %1").arg(i));
    return entries(names);
}

/** A selection on a hand-driven clock and pointer. */
class PanelSelectionTest : public ::testing::Test {
protected:
    PanelSelection::TimePoint now{};
    QPointF pointer{100, 100};
    PanelSelection selection{[this] { return now; }, [this] { return pointer; }};

    /** The index of the selected entry in `list`, or -1. */
    static qsizetype selectedIndex(const PanelSelection &selection, const QList<StackEntry> &list)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id == selection.id())
                return i;
        }
        return -1;
    }
};

TEST(PanelSelectionTarget, EveryMoveOfEveryLayout)
{
    const struct {
        StackLayout layout;
        qsizetype count;
        int columns;
        qsizetype from;
        Move move;
        std::optional<qsizetype> to;
    } cases[] = {
        // Grid of 7 in 3 columns: rows 0-2, 3-5, 6.
        {StackLayout::grid, 7, 3, 3, Move::down, 6},
        // The cell below index 4 is empty: down goes to the last entry.
        {StackLayout::grid, 7, 3, 4, Move::down, 6},
        {StackLayout::grid, 7, 3, 5, Move::down, 6},
        {StackLayout::grid, 7, 3, 6, Move::down, std::nullopt},
        {StackLayout::grid, 7, 3, 0, Move::down, 3},
        {StackLayout::grid, 7, 3, 2, Move::down, 5},
        {StackLayout::grid, 7, 3, 6, Move::up, 3},
        {StackLayout::grid, 7, 3, 4, Move::up, 1},
        {StackLayout::grid, 7, 3, 1, Move::up, std::nullopt},
        // Left and right run on through the row ends.
        {StackLayout::grid, 7, 3, 2, Move::right, 3},
        {StackLayout::grid, 7, 3, 3, Move::left, 2},
        {StackLayout::grid, 7, 3, 0, Move::left, std::nullopt},
        {StackLayout::grid, 7, 3, 6, Move::right, std::nullopt},
        // A full last row: down from the row above lands straight below.
        {StackLayout::grid, 6, 3, 1, Move::down, 4},
        {StackLayout::grid, 6, 3, 4, Move::down, std::nullopt},
        // One column, one entry.
        {StackLayout::grid, 3, 1, 0, Move::down, 1},
        {StackLayout::grid, 1, 1, 0, Move::down, std::nullopt},
        // A column count of 0 counts as 1.
        {StackLayout::grid, 3, 0, 0, Move::down, 1},
        // List: up and down only.
        {StackLayout::list, 4, 1, 1, Move::left, std::nullopt},
        {StackLayout::list, 4, 1, 1, Move::right, std::nullopt},
        {StackLayout::list, 4, 1, 1, Move::up, 0},
        {StackLayout::list, 4, 1, 1, Move::down, 2},
        {StackLayout::list, 4, 1, 0, Move::up, std::nullopt},
        {StackLayout::list, 4, 1, 3, Move::down, std::nullopt},
        // Fan: the first entry at the bottom, so up goes to the next.
        {StackLayout::fan, 4, 1, 1, Move::up, 2},
        {StackLayout::fan, 4, 1, 1, Move::down, 0},
        {StackLayout::fan, 4, 1, 3, Move::up, std::nullopt},
        {StackLayout::fan, 4, 1, 0, Move::down, std::nullopt},
        {StackLayout::fan, 4, 1, 1, Move::left, std::nullopt},
        {StackLayout::fan, 4, 1, 1, Move::right, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PanelSelection::target(c.move, c.from, c.count, c.layout, c.columns), c.to)
            << "layout " << int(c.layout) << " count " << c.count << " columns " << c.columns << " from " << c.from
            << " move " << int(c.move);
    }
}

TEST_F(PanelSelectionTest, MovesSelectAlongTheTargetAndKeepAtTheEnds)
{
    const QList<StackEntry> list = numbered(7);
    QSignalSpy changes(&selection, &PanelSelection::idChanged);

    // The first arrow key, whatever its direction, selects the first entry.
    selection.move(Move::up, list, StackLayout::grid, 3);
    EXPECT_EQ(selectedIndex(selection, list), 0);
    selection.move(Move::right, list, StackLayout::grid, 3);
    selection.move(Move::right, list, StackLayout::grid, 3);
    selection.move(Move::right, list, StackLayout::grid, 3);
    EXPECT_EQ(selectedIndex(selection, list), 3);
    selection.move(Move::down, list, StackLayout::grid, 3);
    EXPECT_EQ(selectedIndex(selection, list), 6);
    EXPECT_EQ(changes.count(), 5);

    // Off the end: nothing is assigned.
    selection.move(Move::down, list, StackLayout::grid, 3);
    EXPECT_EQ(selectedIndex(selection, list), 6);
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(PanelSelectionTest, AVanishedSelectionRestartsAtTheFirstEntry)
{
    const QList<StackEntry> list = numbered(3);
    selection.setId(QUuid::createUuid());
    selection.move(Move::down, list, StackLayout::list, 1);
    EXPECT_EQ(selection.id(), list[0].id);
}

TEST_F(PanelSelectionTest, NoEntriesChangeNothing)
{
    QSignalSpy changes(&selection, &PanelSelection::idChanged);
    selection.move(Move::down, {}, StackLayout::grid, 3);
    EXPECT_FALSE(selection.id());
    EXPECT_FALSE(selection.mouseAtKey());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PanelSelectionTest, TypingSelectsByFoldedPrefixWithinOneSecond)
{
    const QList<StackEntry> list = entries({QStringLiteral("Notes"), QStringLiteral("Safari"), QStringLiteral("Sámi Tool"),
                                            QStringLiteral("Slack"), QStringLiteral("Atlas"), QStringLiteral("App Store")});
    const struct {
        const char *typed;
        std::chrono::milliseconds after; // since the previous key
        const char *expectedTyped;
        qsizetype selected;
    } steps[] = {
        {"s", 0ms, "s", 1},
        {"a", 500ms, "sa", 1},
        {"M", 999ms, "saM", 2},  // "Sámi" matches "sam", ignoring case and accent
        {"x", 1000ms, "saMx", 2}, // exactly a second keeps the prefix; no match keeps the selection
        {"a", 1001ms, "a", 4},    // more than a second starts afresh
        {"PP ", 200ms, "aPP ", 5},
    };
    for (const auto &step : steps) {
        now += step.after;
        selection.type(QString::fromUtf8(step.typed), list);
        EXPECT_EQ(selection.typed(), QString::fromUtf8(step.expectedTyped)) << step.typed;
        EXPECT_EQ(selectedIndex(selection, list), step.selected) << step.typed;
    }
}

TEST_F(PanelSelectionTest, TheFirstKeyStartsAPrefixEvenAtTimeZero)
{
    // The last key is in the distant past, not at the clock's zero.
    const QList<StackEntry> list = entries({QStringLiteral("Mail"), QStringLiteral("Maps")});
    selection.type(QStringLiteral("map"), list);
    EXPECT_EQ(selection.id(), list[1].id);
}

TEST(PanelSelectionFold, IgnoresCaseAndAccentsWithoutALocale)
{
    const struct {
        const char *text;
        const char *folded;
    } cases[] = {
        {"Safari", "safari"}, {"Sámi", "sami"},       {"ÉCOLE", "ecole"}, {"Crème Brûlée", "creme brulee"},
        {"İstanbul", "istanbul"}, {"Ångström", "angstrom"}, {"ΆΛΦΑ", "αλφα"}, {"Straße", "straße"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PanelSelection::folded(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
    // Precomposed and decomposed spellings fold alike.
    EXPECT_EQ(PanelSelection::folded(QStringLiteral("Se\u0301ance")), PanelSelection::folded(QStringLiteral("S\u00e9ance")));
}

TEST_F(PanelSelectionTest, ResetClearsAllButTheTypingTime)
{
    const QList<StackEntry> list = entries({QStringLiteral("Mail"), QStringLiteral("Maps")});
    selection.type(QStringLiteral("ma"), list);
    QSignalSpy changes(&selection, &PanelSelection::idChanged);
    selection.reset();
    EXPECT_FALSE(selection.id());
    EXPECT_TRUE(selection.typed().isEmpty());
    EXPECT_FALSE(selection.mouseAtKey());
    EXPECT_EQ(changes.count(), 1);
    // Resetting again still announces the assignment.
    selection.reset();
    EXPECT_EQ(changes.count(), 2);

    // Within the second after the last key, typing continues from an empty prefix.
    now += 300ms;
    selection.type(QStringLiteral("map"), list);
    EXPECT_EQ(selection.typed(), QStringLiteral("map"));
    EXPECT_EQ(selection.id(), list[1].id);
}

TEST_F(PanelSelectionTest, PointerTakesOverOnlyOnceItMoved)
{
    const QList<StackEntry> list = numbered(3);
    const struct {
        const char *name;
        bool keyFirst;     // an arrow key selected before the pointer entered
        QPointF enteredAt; // the pointer when it enters an item
        bool keeps;
    } cases[] = {
        // The content scrolled under a still pointer.
        {"pointer still", true, {100, 100}, true},
        {"pointer moved", true, {101, 100}, false},
        {"selected without a key", false, {100, 100}, false},
    };
    for (const auto &c : cases) {
        selection.reset();
        pointer = {100, 100};
        if (c.keyFirst)
            selection.move(Move::down, list, StackLayout::list, 1);
        else
            selection.setId(list[1].id);
        ASSERT_TRUE(selection.id()) << c.name;
        pointer = c.enteredAt;
        selection.mouseEntered();
        EXPECT_EQ(selection.id().has_value(), c.keeps) << c.name;
    }
}

TEST_F(PanelSelectionTest, PointerEnteringWithoutSelectionAssignsNothing)
{
    QSignalSpy changes(&selection, &PanelSelection::idChanged);
    selection.mouseEntered();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PanelSelectionTest, OnlyAnExistingAppCanBeLaunched)
{
    QList<StackEntry> list = numbered(2);
    list[1].isMissing = true;
    EXPECT_FALSE(selection.launchable(list)) << "no selection";
    selection.setId(list[0].id);
    ASSERT_TRUE(selection.launchable(list));
    EXPECT_EQ(selection.launchable(list)->id, list[0].id);
    selection.setId(list[1].id);
    EXPECT_FALSE(selection.launchable(list)) << "missing app";
    selection.setId(QUuid::createUuid());
    EXPECT_FALSE(selection.launchable(list)) << "vanished entry";
}

} // namespace
