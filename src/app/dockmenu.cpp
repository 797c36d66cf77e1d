// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dockmenu.h"

#include "app/dockmenustate.h"
#include "app/dockmenutarget.h"
#include "platform/log.h"

#include <QMetaType>

#include <algorithm>
#include <array>

namespace DockMenu {
namespace {

using MenuItems::choice;
using MenuItems::command;
using MenuItems::separator;
using MenuItems::submenu;
using MenuItems::toggle;

// Builds the dock menu from a state snapshot and carries out what is chosen in it. build() reads
// only the state and gives each item an action id, with a value where there is a choice; perform()
// finds that id in the handler table and calls the target. Values arrive untyped, so the setters
// check them before the target sees them. These two bounds serve both ways: they make the column
// choices offered and limit the counts accepted.
constexpr int fewestColumns = 2;
constexpr int mostColumns = 5;

QString iconSizeTitle(IconSize size)
{
    switch (size) {
    case IconSize::small:
        return QStringLiteral("Small");
    case IconSize::medium:
        return QStringLiteral("Medium");
    case IconSize::large:
        return QStringLiteral("Large");
    }
    return {};
}

/** The fan item says why it cannot be chosen for these apps; its check mark stays either way. */
MenuItem fanChoice(const DockMenuState &state)
{
    MenuItem item = choice(StackLayouts::title(StackLayout::fan), Actions::setLayout,
                           StackLayouts::raw(StackLayout::fan), state.layout == StackLayout::fan);
    // Without apps there is nothing for the fan to be too small for, so it stays available
    // whatever the edge or limit.
    if (state.entryCount == 0)
        return item;
    // The edge is tested before the count, so with both in the way the title names the edge. At
    // the bottom, a limit of 8 with 10 apps gives "Fan (Up to 8 Apps)", while exactly 8 apps still
    // fit.
    if (state.dockEdge != DockEdge::bottom) {
        item.title = QStringLiteral("Fan (Dock at the Bottom Only)");
        item.enabled = false;
    } else if (state.fanLimit < state.entryCount) {
        item.title = QStringLiteral("Fan (Up to %1 Apps)").arg(state.fanLimit);
        item.enabled = false;
    }
    return item;
}

QList<MenuItem> viewItems(const DockMenuState &state)
{
    QList<MenuItem> layouts;
    for (StackLayout layout : StackLayouts::all) {
        layouts.append(layout == StackLayout::fan
                           ? fanChoice(state)
                           : choice(StackLayouts::title(layout), Actions::setLayout, StackLayouts::raw(layout),
                                    state.layout == layout));
    }
    QList<MenuItem> columns;
    for (int count = fewestColumns; count <= mostColumns; ++count)
        columns.append(choice(QString::number(count), Actions::setColumns, count, state.gridColumns == count));
    QList<MenuItem> sizes;
    for (IconSize size : IconSizes::all)
        sizes.append(choice(iconSizeTitle(size), Actions::setIconSize, IconSizes::raw(size), state.iconSize == size));

    // Check marks follow the chosen layout, but this follows the one in effect. If fan is chosen
    // while grid is in effect, the mark stays at the fan and the column and label items can still
    // be used.
    const bool grid = state.effectiveLayout == StackLayout::grid;
    return {
        submenu(QStringLiteral("Layout"), layouts),
        submenu(QStringLiteral("Grid Columns"), columns, grid),
        submenu(QStringLiteral("Icon Size"), sizes),
        toggle(QStringLiteral("Show Labels"), Actions::toggleLabels, state.showLabels, grid),
    };
}

/** The value as text, empty unless it is text: a number names no layout or size. */
QString textOf(const QVariant &value)
{
    // Anything but text becomes an empty string, which the callers hand to fromRaw().
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

/** A whole number of any integer type brought into the column range; text and fractions are
 *  no column count. */
std::optional<int> columnCountOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Clamped at full width before narrowing to int, so a huge value cannot wrap round: -1 and
        // 0 give 2, 4 stays 4 and 9 gives 5.
        return int(std::clamp<qlonglong>(value.toLongLong(), fewestColumns, mostColumns));
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values keep their own branch because one above the signed range could turn
        // negative as a qlonglong and end up at 2 instead of 5.
        return int(std::clamp<qulonglong>(value.toULongLong(), fewestColumns, mostColumns));
    default:
        return std::nullopt;
    }
}

void setLayout(const QVariant &value, DockMenuTarget &target)
{
    // Text that names no layout yields no value, and the target keeps the layout it has.
    if (const std::optional<StackLayout> layout = StackLayouts::fromRaw(textOf(value)))
        target.setLayout(*layout);
}

void setColumns(const QVariant &value, DockMenuTarget &target)
{
    if (const std::optional<int> count = columnCountOf(value))
        target.setGridColumns(*count);
}

void setIconSize(const QVariant &value, DockMenuTarget &target)
{
    if (const std::optional<IconSize> size = IconSizes::fromRaw(textOf(value)))
        target.setIconSize(*size);
}

void toggleLogin(DockMenuTarget &target)
{
    // The status is read from the target at the click, not from the state the menu was built with.
    // While approval is pending the settings are opened and nothing is switched; otherwise an
    // enabled item is turned off and any other status turned on.
    const LoginItem::Status status = target.loginStatus();
    if (status == LoginItem::Status::requiresApproval)
        target.openLoginItemSettings();
    else
        target.setLaunchAtLogin(status != LoginItem::Status::enabled);
}

// One row of the table. The id is held by reference, so it must outlive the row, as the
// namespace-level constants do. The plain function pointer means a handler can capture nothing and
// gets all it needs as arguments.
struct Handler {
    const QString &action;
    void (*run)(const QVariant &value, DockMenuTarget &target);
};

// perform() accepts only ids that have a row here, so a new action needs one as well as its
// constant. The toggles ignore the value passed and flip what the target reports at that moment,
// so a menu built earlier cannot set a stale state.
const std::array handlers{
    Handler{Actions::update, [](const QVariant &, DockMenuTarget &t) { t.checkForUpdatesByUser(); }},
    Handler{Actions::openAll, [](const QVariant &, DockMenuTarget &t) { t.openAll(); }},
    Handler{Actions::quitAll,
            [](const QVariant &, DockMenuTarget &t) {
                t.hidePanel();
                t.quitAll();
            }},
    Handler{Actions::add, [](const QVariant &, DockMenuTarget &t) { t.showOpenPanel(); }},
    Handler{Actions::setLayout, setLayout},
    Handler{Actions::setColumns, setColumns},
    Handler{Actions::setIconSize, setIconSize},
    Handler{Actions::toggleLabels, [](const QVariant &, DockMenuTarget &t) { t.setShowLabels(!t.showLabels()); }},
    Handler{Actions::newStack, [](const QVariant &, DockMenuTarget &t) { t.newStack(); }},
    Handler{Actions::editStack, [](const QVariant &, DockMenuTarget &t) { t.editStack(); }},
    Handler{Actions::manageStacks,
            [](const QVariant &, DockMenuTarget &t) {
                t.hidePanel();
                t.presentManager();
            }},
    Handler{Actions::toggleLogin, [](const QVariant &, DockMenuTarget &t) { toggleLogin(t); }},
    Handler{Actions::toggleOpenAllAtLogin,
            [](const QVariant &, DockMenuTarget &t) { t.setOpenAllAtLogin(!t.openAllAtLogin()); }},
    Handler{Actions::share, [](const QVariant &, DockMenuTarget &t) { t.share(); }},
    Handler{Actions::about,
            [](const QVariant &, DockMenuTarget &t) {
                t.hidePanel();
                t.presentAbout();
            }},
};

} // namespace

std::optional<QList<MenuItem>> build(const DockMenuState &state)
{
    // Nothing is returned here rather than an empty list, so the caller can tell a frozen bundle
    // from a menu.
    if (state.bundleFrozen)
        return std::nullopt;

    QList<MenuItem> items;
    // The separator is added together with the update item, so without an update the menu does not
    // begin with a line.
    if (state.updateVersion) {
        items.append(command(QStringLiteral("Update to Umbel ") + *state.updateVersion + QStringLiteral("…"),
                             Actions::update));
        items.append(separator());
    }
    const bool hasEntries = state.entryCount > 0;
    // With no apps the item is absent; with apps that are all marked missing it is shown but
    // disabled. Three entries of which one is present are enough to enable it.
    if (hasEntries)
        items.append(command(QStringLiteral("Open All"), Actions::openAll, state.presentEntryCount > 0));
    if (hasEntries && state.anyRunning)
        items.append(command(QStringLiteral("Quit All"), Actions::quitAll));
    items.append(command(QStringLiteral("Add App…"), Actions::add));
    items.append(submenu(QStringLiteral("View"), viewItems(state)));
    items.append(separator());

    items.append(command(QStringLiteral("New Stack…"), Actions::newStack));
    // Editing is left out, not disabled, when the process may not rewrite its own bundle.
    if (state.canEditSelf)
        items.append(command(QStringLiteral("Edit Stack…"), Actions::editStack));
    items.append(command(QStringLiteral("Manage Stacks…"), Actions::manageStacks));
    // Pending approval counts as not enabled: the item has no check mark and its title says what
    // is needed, and choosing it leads toggleLogin() to the settings.
    const bool loginEnabled = state.loginStatus == LoginItem::Status::enabled;
    items.append(toggle(state.loginStatus == LoginItem::Status::requiresApproval
                            ? QStringLiteral("Open at Login (allow in System Settings…)")
                            : QStringLiteral("Open at Login"),
                        Actions::toggleLogin, loginEnabled));
    // The check mark shows the stored setting even while the item is disabled, which it is unless
    // the login item is enabled and the stack has apps.
    items.append(toggle(QStringLiteral("Open All at Login"), Actions::toggleOpenAllAtLogin, state.openAllAtLogin,
                        loginEnabled && hasEntries));
    items.append(separator());

    items.append(command(QStringLiteral("Share Umbel…"), Actions::share));
    items.append(command(QStringLiteral("About Umbel…"), Actions::about));
    return items;
}

bool perform(const QString &action, const QVariant &value, DockMenuTarget &target)
{
    const auto handler = std::find_if(handlers.cbegin(), handlers.cend(),
                                      [&action](const Handler &candidate) { return candidate.action == action; });
    // An unknown id returns before the hook, so the target hears nothing of it.
    if (handler == handlers.cend())
        return false;
    // The hook comes before the handler and runs even when the handler then rejects the value;
    // true therefore means the id was known, not that something changed.
    target.menuActionChosen();
    handler->run(value, target);
    return true;
}

void closed(DockMenuTarget &target)
{
    Log::note(QStringLiteral("dock menu closed (menuDidClose delivered)"));
    target.menuClosed();
}

} // namespace DockMenu
