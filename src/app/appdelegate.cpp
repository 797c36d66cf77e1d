// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appdelegate.h"

#include "app/addappsdialog.h"
#include "app/appcommands.h"
#include "app/dockmenu.h"
#include "app/dockmenustate.h"
#include "app/modelmenu.h"
#include "app/dockclick.h"
#include "app/launchcontext.h"
#include "app/launchflag.h"
#include "app/updaterecordsstandin.h"
#include "bundles/bundleinfo.h"
#include "bundles/renamejournal.h"
#include "bundles/stackcatalog.h"
#include "bundles/stackcloner.h"
#include "dock/dockgeometry.h"
#include "dock/dockiconcontroller.h"
#include "dock/fullscreenspaces.h"
#include "model/runningapps.h"
#include "model/stackidentity.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "model/updatestatusmodel.h"
#include "platform/applicationentry.h"
#include "platform/applicationlauncher.h"
#include "platform/docktile.h"
#include "platform/error.h"
#include "platform/freememory.h"
#include "platform/desktopentryidentity.h"
#include "platform/desktopentrylauncher.h"
#include "platform/desktopentryprocesses.h"
#include "platform/log.h"
#include "platform/loginitem.h"
#include "platform/pointer.h"
#include "platform/screens.h"
#include "platform/windowserver.h"
#include "ui/aboutwindow.h"
#include "ui/sharemenu.h"
#include "ui/stackeditorwindow.h"
#include "ui/stackmanagerwindow.h"
#include "ui/stackpanel.h"
#include "ui/welcomewindow.h"

#include <QCoreApplication>

// Runs the process from the lock on its bundle to the last icon write, and turns starts, Dock
// clicks, menu commands and dropped files into calls on the panel, the store and the windows. The
// constructor makes none of these: willFinishLaunching must have returned true before
// didFinishLaunching, handle or a menu is used. The start ends once, in startIsOver, which alone
// makes the Dock icon controller. A frozen bundle is the state most paths share: clicks and drops
// then open no panel.
AppDelegate::AppDelegate(Start start, QObject *parent)
    : QObject(parent)
    , m_start(std::move(start))
    , m_isStack(StackIdentity::isClone(m_start.bundle))
    , m_startRelaunchHelper([](const RelaunchHelper::Request &request) {
        // The helper is given this process's id because it starts the edited stack only once this
        // process has ended.
        return RelaunchHelper::start(request, QCoreApplication::applicationPid());
    })
{
}

// Members go in the reverse of their declaration, so the panel, the icon controller and the
// manager are destroyed before the store and catalog they were given. Defined here, where the
// types the header only declares are complete.
AppDelegate::~AppDelegate() = default;

// An empty lock and a thrown Error are different answers: the first means another process has the
// bundle and ends this one, the second is logged and the start goes on.
bool AppDelegate::willFinishLaunching()
{
    try {
        auto lock = StackLock::tryAcquire(m_start.bundle);
        if (!lock) {
            Log::note(QStringLiteral("another process holds this bundle; quitting"));
            return false;
        }
        m_exitLocks.push_back(std::move(lock));
    } catch (const Error &error) {
        // Without a usable lock folder no other process can hold the bundle either.
        Log::note(QStringLiteral("bundle lock unusable: ") + error.description());
    }
    // An edit that a crash cut short is finished or undone before anything reads the bundle.
    RenameJournal::recover();
    // Adopting a newer build keeps the lock until the process ends; updates are not built yet,
    // so the lock goes at once.
    m_exitLocks.clear();

    // The store and catalog come first: the panel made below takes a reference to the store.
    m_store = std::make_unique<StackStore>();
    m_catalog = std::make_unique<StackCatalog>();
    StackActions actions;
    // The pointer turns null when this object is gone, so a callback kept longer than that does
    // nothing.
    QPointer<AppDelegate> self(this);
    actions.launch = [self](const StackEntry &entry) {
        if (self)
            self->launch(entry);
    };
    actions.addViaDialog = [self] {
        if (self)
            self->showOpenPanel();
    };
    actions.stackMenu = [self](const QPoint &at) {
        if (self)
            self->showPanelMenu(at);
    };
    m_panel = std::make_unique<StackPanel>(*m_store, std::move(actions));
    m_panel->setOnVisibilityChanged([self](bool visible) {
        if (self)
            self->panelVisibilityChanged(visible);
    });
    m_spaces = std::make_unique<FullScreenSpaces>();
    // The Dock tile already shows the icon the bundle carries; redrawing it live waits until
    // a panel asked for at the start is on screen.
    m_panel->setOnFirstFrame([self] {
        if (self)
            self->startIsOver();
    });
    // The controller does not exist until the start is over, hence the null checks here and in the
    // next hook. The two are a pair: a deletion that failed must set the icon following again.
    m_catalog->setBeforeSelfDelete([self] {
        if (self && self->m_dockIcon)
            self->m_dockIcon->stop();
    });
    m_catalog->setAfterFailedSelfDelete([self] {
        if (self && self->m_dockIcon)
            self->m_dockIcon->follow();
    });
    return true;
}

// Must be called before the start is over: work set later is stored but never run.
void AppDelegate::setAfterStart(std::function<void()> work)
{
    m_afterStart = std::move(work);
}

// Reached from the panel's first frame, from a panel that was hidden, and from a start that shows
// no panel, whichever comes first.
void AppDelegate::startIsOver()
{
    if (m_startIsOver)
        return;
    // Set before the work runs, so work that shows or hides the panel cannot enter here a second
    // time.
    m_startIsOver = true;
    // The exchange empties the member first, so what the work captured is freed as soon as it has
    // run.
    if (m_afterStart)
        std::exchange(m_afterStart, nullptr)();
    m_dockIcon = std::make_unique<DockIconController>(*m_store, DockTile::shared());
}

void AppDelegate::didFinishLaunching()
{
    finishLaunching();
    // A visible panel ends the start itself with its first frame. A show held back by a
    // full-screen window counts as no panel here, so the start does not wait for it.
    if (!m_panel->isVisible()) {
        startIsOver();
        settle();
    }
}

void AppDelegate::settle()
{
    // Nothing shows the running apps while the panel is hidden; the Dock menu asks afresh.
    m_store->followRunningApps(false);
    FreeMemory::giveBack();
}

// True means an action was asked for, not that it was known: a start with an unknown action must
// not be taken for a click instead.
bool AppDelegate::performActionOfStart(const LaunchRequest &request)
{
    const QString action = ApplicationEntry::requestedAction(request.arguments);
    if (action.isEmpty())
        return false;
    performRequested(action, {});
    return true;
}

void AppDelegate::performRequested(const QString &action, const QVariant &value)
{
    if (!perform(action, value))
        Log::note(QStringLiteral("unknown action ignored: ") + action);
}

// The first case that fits decides and the rest are skipped, so the order of the checks is the
// rule. A start with an action shows no welcome, and a login start never reaches the check for a
// Dock click.
void AppDelegate::finishLaunching()
{
    const QStringList &arguments = m_start.request.arguments;
    // Chosen from the launcher's menu of a dock that runs Exec: the command, not a click.
    if (performActionOfStart(m_start.request))
        return;
    // The base app explains itself until the user has seen the update notice.
    if (!m_isStack && WelcomeWindow::noticeUnseen()) {
        presentWelcome();
        return;
    }
    // This stands before the login check, so a process restarted to show the manager does so even
    // soon after login.
    if (LaunchFlag::restoredWindow(arguments) == LaunchFlag::Window::manager) {
        hidePanel();
        presentManager();
        return;
    }
    // Returns whether or not the apps are to be opened: a login start shows no panel. The false
    // keeps running apps from being brought forward.
    if (startedAtLogin()) {
        if (m_store->openAllAtLogin())
            openAll(false);
        return;
    }
    if (m_updaterRelaunch)
        return;
    // Started by the bus for a dock, the dock's own call follows and decides.
    if (arguments.contains(LaunchFlag::busActivated))
        return;
    // Files handed to the start (dropped on the launcher of a stack that was not running).
    if (m_start.request.kind == LaunchRequest::Kind::open) {
        openDocuments(m_start.request);
        return;
    }
    // A quiet start, or one that is no current Dock click, ends here with nothing shown.
    if (!arguments.contains(LaunchFlag::quiet) && DockClick::isCurrentEvent(m_start.request))
        showPanelFromDock(DockClick::anchor(m_start.request));
}

// A later start may carry an action in its arguments, so a launch is searched for one first; an
// activation goes straight to the click.
void AppDelegate::handle(const LaunchRequest &request)
{
    switch (request.kind) {
    case LaunchRequest::Kind::launch:
        if (!performActionOfStart(request))
            reopen(request);
        return;
    case LaunchRequest::Kind::activate:
        reopen(request);
        return;
    case LaunchRequest::Kind::open:
        openDocuments(request);
        return;
    case LaunchRequest::Kind::action:
        performRequested(request.action, request.actionParameter);
        return;
    }
}

void AppDelegate::reopen(const LaunchRequest &request)
{
    // The lambda may hold the request by reference because togglePanel calls it before returning,
    // if at all.
    if (DockClick::isCurrentEvent(request))
        togglePanel([&request] { return DockClick::anchor(request); });
}

void AppDelegate::dockTileClicked()
{
    togglePanel([] { return Pointer::location(); });
}

void AppDelegate::togglePanel(const std::function<QPointF()> &anchor)
{
    // While the bundle is frozen a click does nothing at all, neither opening nor closing.
    if (m_bundleFrozen)
        return;
    if (m_panel->isVisible())
        hidePanel();
    else
        showPanelFromDock(anchor());
}

void AppDelegate::openDocuments(const LaunchRequest &request)
{
    // An empty list of paths ends here too. One application among the paths is enough to pass them
    // all to the store.
    if (std::none_of(request.paths.begin(), request.paths.end(), &StackStore::isApplication))
        return;
    if (DockClick::senderIsDock(request))
        m_updates.setDockMenuAwaitsSafeEvent(false);
    const QPointF anchor = DockClick::pointer(request);
    m_store->add(request.paths);
    // The apps are added even when the request is not a current click or the bundle is frozen;
    // only the panel stays closed.
    if (DockClick::isCurrentEvent(request) && !m_bundleFrozen)
        showPanel(anchor);
}

void AppDelegate::willTerminate()
{
    m_updates.setTerminating();
    // No controller exists when the process quits before its start is over.
    if (m_dockIcon && !m_bundleFrozen)
        m_dockIcon->writePendingIcon();
}

void AppDelegate::hidePanel()
{
    // A show still waiting for a full-screen window must go as well, or the panel would open after
    // it was hidden.
    m_spaces->cancelPending();
    m_panel->hide();
}

void AppDelegate::showPanel(const std::optional<QPointF> &anchor)
{
    // This show replaces one that is waiting, which would otherwise move the panel to an older
    // anchor later.
    m_spaces->cancelPending();
    m_panel->show(anchor);
}

void AppDelegate::showPanelFromDock(const QPointF &anchor)
{
    // With one screen, a click that comes while a full-screen window covers it waits until the
    // window goes; with more, the panel never waits.
    const Screens &screens = Screens::system();
    const auto screen = screens.containing(anchor);
    // An anchor on no screen, or a screen whose id is 0, cannot be waited for, so the panel opens
    // at once.
    if (screens.all().size() == 1 && screen && screen->displayID != 0) {
        QPointer<AppDelegate> self(this);
        const bool held = m_spaces->holdShow(screen->displayID, [self, anchor] {
            // The bundle may have been frozen between the click and the moment the window goes, so
            // this is checked again here.
            if (self && !self->m_bundleFrozen)
                self->m_panel->show(anchor);
        });
        if (held)
            return;
    }
    showPanel(anchor);
}

void AppDelegate::launch(const StackEntry &entry)
{
    // A missing app leaves the panel open.
    if (entry.isMissing)
        return;
    hidePanel();
    openEntry(entry, true);
}

void AppDelegate::openEntry(const StackEntry &entry, bool activate)
{
    if (entry.isDesktopEntry())
        openDesktopEntry(entry, activate);
    else
        open(entry.path, activate, {});
}

// The arguments count only for a fresh start: when the application runs already they are dropped,
// and without `activate` the call does nothing.
void AppDelegate::open(const QString &bundle, bool activate, const QStringList &arguments)
{
    // A running application is brought forward, not started twice.
    if (const auto running = RunningApps::app(bundle)) {
        if (activate)
            WindowServer::system().activateApplication(running->pid);
        return;
    }
    try {
        ApplicationLauncher::open(bundle, arguments);
    } catch (const Error &error) {
        Log::note(QStringLiteral("failed to open ") + Log::path(bundle) + QStringLiteral(": ") + error.description());
    }
}

void AppDelegate::openDesktopEntry(const StackEntry &entry, bool activate)
{
    // An app that runs already is brought forward, not started twice.
    const QList<DesktopEntryProcess> running =
        DesktopEntryProcesses::topLevel(RunningApps::forDesktopEntry(DesktopEntryIdentity::read(entry.path, entry.desktopId)));
    if (!running.isEmpty()) {
        // Only the first of the top-level processes is brought forward.
        if (activate)
            WindowServer::system().activateApplication(running.first().pid);
        return;
    }
    try {
        DesktopEntryLauncher::open(entry.path);
    } catch (const Error &error) {
        Log::note(QStringLiteral("failed to open ") + Log::path(entry.path) + QStringLiteral(": ") + error.description());
    }
}

void AppDelegate::openAll(bool activate)
{
    hidePanel();
    // Refreshed before the list is read, so that apps removed since the last look are marked
    // missing and left out.
    m_store->refresh();
    QList<StackEntry> present = m_store->entries();
    present.removeIf([](const StackEntry &entry) { return entry.isMissing; });
    // Only the last app may come forward, so focus does not jump from one to the next. With three
    // present apps and `activate` true, indexes 0 and 1 get false and index 2 gets true.
    for (qsizetype i = 0; i < present.size(); ++i)
        openEntry(present[i], activate && i == present.size() - 1);
}

void AppDelegate::showOpenPanel()
{
    const bool wasVisible = m_panel->isVisible();
    // The dialog takes the focus from the panel, which would otherwise hide. The callback undoes
    // this first, whether the user chose or cancelled.
    m_panel->setSuppressHideOnResign(true);
    QSet<QString> inStack;
    for (const StackEntry &entry : m_store->entries()) {
        if (entry.isDesktopEntry())
            inStack.insert(entry.desktopId);
    }
    QPointer<AppDelegate> self(this);
    AddAppsDialog::open(inStack, [self, wasVisible](const std::optional<QStringList> &chosen) {
        if (!self)
            return;
        self->m_panel->setSuppressHideOnResign(false);
        bool show = wasVisible;
        // A choice shows the panel even if it was closed before, so the added apps can be seen; a
        // cancel only restores a panel that was open.
        if (chosen) {
            self->m_store->add(*chosen);
            show = true;
        }
        if (self->m_bundleFrozen || !show)
            return;
        // A panel that was open returns to its last place. One that was closed opens at the
        // pointer noted by the latest menu, if there is one.
        if (wasVisible || self->m_dockMenuAnchor.isNull())
            self->showPanel(std::nullopt);
        else
            self->showPanel(self->m_dockMenuAnchor);
    });
}

// Decided once and kept, because the seconds since login grow: the same question asked later could
// get another answer.
bool AppDelegate::startedAtLogin()
{
    if (!m_startedAtLogin) {
        const LoginItem item = LoginItem::mainApp();
        m_startedAtLogin = LaunchContext::startedAtLogin(
            m_start.request, {m_store->loginStatus() == LoginItem::Status::enabled, m_updaterRelaunch,
                              item.entryPath(), LaunchContext::secondsSinceGraphicalLogin()});
    }
    return *m_startedAtLogin;
}

void AppDelegate::panelVisibilityChanged(bool visible)
{
    if (visible) {
        // Takes up again what settle stopped, so the panel shows running apps while it is open.
        m_store->followRunningApps(true);
        m_updates.setDockMenuAwaitsSafeEvent(false);
        m_updates.updateStateMayHaveChanged();
    } else {
        // A panel closed before its first frame still ends the start.
        startIsOver();
        settle();
        m_updates.evaluate();
    }
}

// The signature is looked at once per process, though every menu built asks for the answer.
bool AppDelegate::canEditSelf()
{
    if (!m_canEditSelf)
        m_canEditSelf = StackCloner::isAdHocSigned(m_start.bundle);
    return *m_canEditSelf;
}

// Brings the store up to date before building, since nothing follows running apps while the panel
// is hidden. With a frozen bundle the stack's part is left out and only the application's own
// commands remain.
QList<MenuItem> AppDelegate::menuItems(bool fromDockTile)
{
    QList<MenuItem> items;
    if (!m_bundleFrozen) {
        if (fromDockTile)
            hidePanel();
        // Raised for as long as the menu may be open. A chosen action, the menu's closing or the
        // panel's appearing lowers it again.
        m_updates.setDockMenuAwaitsSafeEvent(true);
        // Kept after the menu has closed: share and showOpenPanel place their windows by it.
        m_dockMenuAnchor = Pointer::location();
        const auto area = DockGeometry::area(m_dockMenuAnchor, DockEdges::current());
        m_store->refresh();
        m_store->refreshRunning();
        // Set only when it differs, so an unchanged screen causes no change in the store. An
        // anchor in no area keeps the last height.
        if (area && area->frame.height() != m_store->fanAvailableHeight())
            m_store->setFanAvailableHeight(area->frame.height());
        DockMenuState state = DockMenuState::fromStore(*m_store);
        state.updateVersion = m_updates.updateStateMayHaveChanged();
        state.canEditSelf = canEditSelf();
        items = DockMenu::build(state).value_or(QList<MenuItem>());
        items.append(MenuItems::separator());
    }
    // The Dock menu has its own "About Umbel…".
    for (const MenuItem &item : AppCommands::items(*this)) {
        if (item.action != AppCommands::Actions::about)
            items.append(item);
    }
    return items;
}

bool AppDelegate::perform(const QString &action, const QVariant &value)
{
    // The two sets of ids do not overlap, so the order does not matter; the Dock menu is asked
    // only when the id is no application command.
    return AppCommands::perform(action, *this) || DockMenu::perform(action, value, *this);
}

std::unique_ptr<ModelMenu> AppDelegate::makeMenu(bool fromDockTile)
{
    QPointer<AppDelegate> self(this);
    // The items come from a function, not a list, so one menu object can be kept and still show
    // the current state.
    auto menu = std::make_unique<ModelMenu>(
        [self, fromDockTile] { return self ? self->menuItems(fromDockTile) : QList<MenuItem>(); },
        [self](const QString &action, const QVariant &value) {
            if (self)
                self->perform(action, value);
        });
    menu->setOnClosed([self] {
        if (self)
            DockMenu::closed(*self);
    });
    return menu;
}

// Made on first use and then reused. False keeps the panel open, as this menu belongs to it.
void AppDelegate::showPanelMenu(const QPoint &at)
{
    if (!m_panelMenu)
        m_panelMenu = makeMenu(false);
    m_panelMenu->popup(at);
}

ModelMenu &AppDelegate::dockTileMenu()
{
    if (!m_dockTileMenu)
        m_dockTileMenu = makeMenu(true);
    return *m_dockTileMenu;
}

// Kept apart from the tray's menu because the two differ in whether building them hides the panel.
ModelMenu &AppDelegate::launcherMenu()
{
    if (!m_launcherMenu)
        m_launcherMenu = makeMenu(false);
    return *m_launcherMenu;
}

void AppDelegate::menuActionChosen()
{
    m_updates.setDockMenuAwaitsSafeEvent(false);
}

// Unlike menuActionChosen, this also lets the updates be evaluated, which waits until the menu is
// gone.
void AppDelegate::menuClosed()
{
    m_updates.setDockMenuAwaitsSafeEvent(false);
    m_updates.evaluate();
}

void AppDelegate::checkForUpdatesByUser()
{
    m_updates.checkForUpdatesByUser();
}

void AppDelegate::quitAll()
{
    m_store->quitAll();
}

void AppDelegate::presentManager()
{
    if (!m_manager) {
        const QPointer<AppDelegate> self(this);
        StackManagerActions actions;
        actions.newStack = [self] {
            if (self)
                self->newStack();
        };
        // The window passes only a path, so the stack is looked up in the catalog's current list.
        // One that has gone meanwhile is logged and no editor opens.
        actions.edit = [self](const QString &bundle) {
            if (!self)
                return;
            for (const StackInfo &info : self->m_catalog->stacks()) {
                if (info.path == bundle) {
                    self->editOther(info);
                    return;
                }
            }
            Log::note(QStringLiteral("edit: ") + Log::path(bundle) + QStringLiteral(" is no longer listed"));
        };
        actions.welcome = [self] {
            if (self)
                self->presentWelcome();
        };
        m_manager = std::make_unique<StackManagerWindow>(*m_catalog, std::move(actions));
    }
    m_manager->present();
}

void AppDelegate::share()
{
    if (!m_shareMenu)
        m_shareMenu = std::make_unique<ShareMenu>();
    // Uses the pointer noted when a menu was last built, not where it is now.
    m_shareMenu->present(m_dockMenuAnchor, DockEdges::current());
}

void AppDelegate::presentWelcome()
{
    hidePanel();
    if (!m_welcome)
        m_welcome = std::make_unique<WelcomeWindow>();
    // A bundle whose information cannot be read gives an empty map, and the window is still shown.
    const StackIdentity identity = StackIdentity::fromInfo(BundleInfo::read(m_start.bundle).value_or(QVariantMap()));
    QPointer<AppDelegate> self(this);
    m_welcome->present(identity, [self] {
        if (self)
            self->m_updates.startIfAllowed();
    });
}

void AppDelegate::presentAbout()
{
    hidePanel();
    if (!m_aboutUpdates) {
        QPointer<AppDelegate> self(this);
        // The window keeps a reference to this model, so the model is made first and, being
        // declared first, destroyed last.
        m_aboutUpdates = std::make_unique<UpdateStatusModel>(UpdateStatusModel::Callbacks{
            [self] {
                if (self)
                    self->checkForUpdatesByUser();
            },
            UpdateRecordsStandIn::automaticChecks, UpdateRecordsStandIn::setAutomaticChecks,
            [] { return UpdateRecordsStandIn::read(); }});
        m_about = std::make_unique<AboutWindow>(*m_aboutUpdates);
    }
    QPointer<AppDelegate> self(this);
    m_about->present([self] {
        if (self)
            self->presentWelcome();
    });
}

// This and the setters below keep no copy here: the next menu reads the values from the store.
void AppDelegate::setLayout(StackLayout layout)
{
    m_store->setLayout(layout);
}

void AppDelegate::setGridColumns(int columns)
{
    m_store->setGridColumns(columns);
}

void AppDelegate::setIconSize(IconSize size)
{
    m_store->setIconSize(size);
}

bool AppDelegate::showLabels() const
{
    return m_store->showLabels();
}

void AppDelegate::setShowLabels(bool show)
{
    m_store->setShowLabels(show);
}

bool AppDelegate::openAllAtLogin() const
{
    return m_store->openAllAtLogin();
}

void AppDelegate::setOpenAllAtLogin(bool open)
{
    m_store->setOpenAllAtLogin(open);
}

LoginItem::Status AppDelegate::loginStatus() const
{
    return m_store->loginStatus();
}

// Does not change what startedAtLogin has already answered: that tells how this process began, not
// what the setting is now.
void AppDelegate::setLaunchAtLogin(bool launch)
{
    m_store->setLaunchAtLogin(launch);
}

void AppDelegate::openLoginItemSettings()
{
    LoginItem::openSystemSettings();
}

bool AppDelegate::canCheckForUpdates() const
{
    return m_updates.canCheckForUpdates();
}

// Returns to the caller: the event loop ends only once control is back in it.
void AppDelegate::quit()
{
    QCoreApplication::quit();
}
