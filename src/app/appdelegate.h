// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appcommandtarget.h"
#include "app/dockmenutarget.h"
#include "app/launchflag.h"
#include "app/menuitem.h"
#include "app/updatewiringstandin.h"
#include "bundles/relaunchhelper.h"
#include "bundles/stackeditorform.h"
#include "model/stackentry.h"
#include "model/stackidentity.h"
#include "platform/launchrequest.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AboutWindow;
class DockIconController;
class FullScreenSpaces;
class ModelMenu;
class CloneError;
class ShareMenu;
class StackCatalog;
class StackEditorWindow;
struct StackInfo;
class StackLock;
class StackManagerWindow;
class StackPanel;
class StackStore;
class UpdateStatusModel;
class WelcomeWindow;

/** The running application, base app or stack: owns every long-lived object of the process
 *  and answers its start, the requests of docks and later starts, and its end. Main thread
 *  only. */
class AppDelegate final : public QObject, public DockMenuTarget, public AppCommandTarget {
    Q_OBJECT

public:
    /** Who this process is and how it was started. */
    struct Start {
        /** The canonical path of the process's bundle. */
        QString bundle;
        /** The start's own request: arguments, launcher, pointer. */
        LaunchRequest request;
    };

    explicit AppDelegate(Start start, QObject *parent = nullptr);
    ~AppDelegate() override;
    Q_DISABLE_COPY_MOVE(AppDelegate)

    /** The bundle lock check and the objects of the process. False when the process must end
     *  at once with exit code 0 (another process holds the bundle). */
    bool willFinishLaunching();
    /** What the start asked for: the manager, a login launch, or the panel for a Dock click. */
    void didFinishLaunching();
    /** Work the start's first frame need not wait for (the bus name, the tray): it runs once,
     *  when a panel asked for at the start is on screen, else when the start is over. The Dock
     *  icon's live redraw begins right after it. */
    void setAfterStart(std::function<void()> work);
    /** A click on the Dock tile's stand-in (the tray icon): a Dock click at the pointer. */
    void dockTileClicked();
    /** A request of a dock or of a later start, while the application runs. */
    void handle(const LaunchRequest &request);
    /** The application quits: nothing new starts, and a pending Dock icon is written unless
     *  the bundle is being rewritten. */
    void willTerminate();

    void hidePanel() override;
    /** Without an anchor the panel opens where it opened last. */
    void showPanel(const std::optional<QPointF> &anchor);
    void showPanelFromDock(const QPointF &anchor);
    void launch(const StackEntry &entry);
    /** Opens the application bundle (or, when it runs, brings it forward when asked); a
     *  failure is logged. */
    void open(const QString &bundle, bool activate, const QStringList &arguments);
    /** Opens a stack's app as its kind opens. */
    void openEntry(const StackEntry &entry, bool activate);
    /** Starts the desktop entry through the launcher its desktop uses, or brings it forward. */
    void openDesktopEntry(const StackEntry &entry, bool activate);
    void openAll(bool activate);
    void showOpenPanel() override;
    /** How stacks work, with the update notice; seeing it lets the update controller start. */
    void presentWelcome();

    /** The Dock menu as it stands now, followed by the application's commands; nothing while
     *  the bundle is frozen. From the Dock tile the panel closes first, as the Dock's own menu
     *  does; from the panel it stays. Notes the pointer as the menu's anchor. */
    QList<MenuItem> menuItems(bool fromDockTile);
    /** Performs a Dock menu or application command; false for an unknown action. */
    bool perform(const QString &action, const QVariant &value);
    /** The stack's menu in the panel, at that global point in Qt's plane. */
    void showPanelMenu(const QPoint &at);
    /** The menu of the Dock tile's stand-in (the tray icon), made anew each time it opens. */
    ModelMenu &dockTileMenu();
    /** The same menu for a dock's launcher (its quicklist). It is also made when no menu
     *  shows, so making it leaves the panel as it is. */
    ModelMenu &launcherMenu();

    // DockMenuTarget
    void menuActionChosen() override;
    void menuClosed() override;
    void checkForUpdatesByUser() override;
    void openAll() override { openAll(true); }
    void quitAll() override;
    void newStack() override;
    void editStack() override;
    void presentManager() override;
    void share() override;
    void presentAbout() override;
    void setLayout(StackLayout layout) override;
    void setGridColumns(int columns) override;
    void setIconSize(IconSize size) override;
    bool showLabels() const override;
    void setShowLabels(bool show) override;
    bool openAllAtLogin() const override;
    void setOpenAllAtLogin(bool open) override;
    LoginItem::Status loginStatus() const override;
    void setLaunchAtLogin(bool launch) override;
    void openLoginItemSettings() override;

    // AppCommandTarget
    void showAbout() override { presentAbout(); }
    bool canCheckForUpdates() const override;
    void checkForUpdates() override { checkForUpdatesByUser(); }
    void hide() override { hidePanel(); }
    void quit() override;

    /** Opens the stack editor for any stack the catalog lists: the manager's edit. Editing
     *  this process's own bundle restarts it with the manager open. */
    void editOther(const StackInfo &info);
    /** The open stack editor's window, or nullptr. */
    QWidget *editorWindow() const;
    /** How the relaunch helper is started; tests watch the requests instead. */
    using RelaunchStarter = std::function<bool(const RelaunchHelper::Request &)>;
    void setRelaunchStarterForTesting(RelaunchStarter starter) { m_startRelaunchHelper = std::move(starter); }

    bool isStack() const { return m_isStack; }
    bool canEditSelf();
    bool bundleFrozen() const { return m_bundleFrozen; }
    bool startedAtLogin();
    StackStore &store() const { return *m_store; }
    StackPanel *panel() const { return m_panel.get(); }
    StackCatalog &catalog() const { return *m_catalog; }

private:
    /** What the start asked for. */
    void finishLaunching();
    /** Runs the after-start work and makes the Dock icon controller, which redraws the tile at
     *  once; nothing after the first time. */
    void startIsOver();
    void reopen(const LaunchRequest &request);
    /** Performs the action a start asks for with ApplicationEntry::actionArgument(); false
     *  when it asks for none. */
    bool performActionOfStart(const LaunchRequest &request);
    /** An action a dock or a start asked for; an unknown one is noted and ignored. */
    void performRequested(const QString &action, const QVariant &value);
    /** A Dock click: closes the open panel, or opens it at the anchor, which is asked for only
     *  then (finding it may ask the dock). */
    void togglePanel(const std::function<QPointF()> &anchor);
    void openDocuments(const LaunchRequest &request);
    void panelVisibilityChanged(bool visible);
    /** Nothing on screen: stops following running apps and gives memory back. */
    void settle();
    std::unique_ptr<ModelMenu> makeMenu(bool fromDockTile);
    StackEditorWindow &editor();
    static QCoro::Task<> createStack(QPointer<AppDelegate> self, StackEditorForm::Submission submission);
    static QCoro::Task<> rewriteSelf(QPointer<AppDelegate> self, StackIdentity identity, QList<StackEntry> shown);
    static QCoro::Task<> editListed(QPointer<AppDelegate> self, StackInfo info, StackIdentity identity,
                                    QList<StackEntry> shown);
    /** Rewrites this process's bundle with a new identity off the main thread, answering no
     *  Dock click meanwhile, and hands over to the relaunch helper, which starts the edited
     *  stack once this process has ended; then quits. Throws CloneError (the bundle busy, the
     *  edit failed) with nothing changed, except when only the rename happened: then it tells
     *  the user, freezes and restarts from the new place. */
    static QCoro::Task<> applyToSelfAndRelaunch(QPointer<AppDelegate> self, StackIdentity identity,
                                                QList<StackEntry> shown, std::optional<LaunchFlag::Window> restore);
    /** The self-rewrite failed before anything changed: the process goes on as it was. */
    void abandonSelfRewrite();
    /** The bundle has its new name but not the rest: tell the user and restart from there. */
    void restartAfterRenameOnly(const CloneError &error);
    /** Starts the relaunch helper, once more after a second when it failed; false when both
     *  attempts failed (logged). */
    bool relaunch(const RelaunchHelper::Request &request);

    Start m_start;
    bool m_isStack = false;
    std::unique_ptr<StackStore> m_store;
    std::unique_ptr<StackCatalog> m_catalog;
    std::unique_ptr<StackPanel> m_panel;
    std::unique_ptr<FullScreenSpaces> m_spaces;
    std::unique_ptr<DockIconController> m_dockIcon;
    std::function<void()> m_afterStart;
    bool m_startIsOver = false;
    UpdateWiringStandIn m_updates;
    std::unique_ptr<WelcomeWindow> m_welcome;
    std::unique_ptr<UpdateStatusModel> m_aboutUpdates;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<ShareMenu> m_shareMenu;
    std::unique_ptr<StackEditorWindow> m_editor;
    RelaunchStarter m_startRelaunchHelper;
    /** Held until the process ends. */
    std::vector<std::shared_ptr<StackLock>> m_exitLocks;
    /** Made when first presented, kept until the end. */
    std::unique_ptr<StackManagerWindow> m_manager;
    /** The bundle is being rewritten, or was left renamed halfway: no panel opens and no
     *  icon is written into it. */
    bool m_bundleFrozen = false;
    bool m_updaterRelaunch = false;
    QPointF m_dockMenuAnchor;
    std::optional<bool> m_startedAtLogin;
    std::optional<bool> m_canEditSelf;
    std::unique_ptr<ModelMenu> m_panelMenu;
    std::unique_ptr<ModelMenu> m_dockTileMenu;
    std::unique_ptr<ModelMenu> m_launcherMenu;
};
