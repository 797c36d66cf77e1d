// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/desktopentryidentities.h"
#include "model/iconsize.h"
#include "model/stackentry.h"
#include "model/stacklayout.h"
#include "model/storedentry.h"
#include "platform/loginitem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <limits>
#include <memory>
#include <optional>

class ApplicationFolders;
class Defaults;
class RunningAppsWatcher;

/** The stack's apps and settings, kept in the stack's own defaults domain, with its login item
 *  and the set of its apps that run. Every assignment of an observable property emits its
 *  change signal once the new value is in place, also when the value did not change. Main
 *  thread only, except the static readers. */
class StackStore final : public QObject {
    Q_OBJECT

public:
    /** The store of the running program's bundle, named by its bundle identifier. */
    explicit StackStore(QObject *parent = nullptr);
    /** The store of the bundle with that identifier, its login item that of the main bundle. */
    explicit StackStore(const QString &bundleIdentifier, QObject *parent = nullptr);
    ~StackStore() override;
    Q_DISABLE_COPY_MOVE(StackStore)

    // The app list.
    /** A desktop entry's icon from the icon theme may still be null for a moment after the
     *  store is made: see drawThemedIcons. */
    const QList<StackEntry> &entries() const { return m_entries; }
    /** Draws now the theme icons a load left among the first `count` entries, `most` at
     *  most. The rest are drawn a few per turn of the event loop, announced each time by
     *  iconsChanged; a view draws those it shows before it shows them. */
    void drawThemedIcons(qsizetype count, qsizetype most = std::numeric_limits<qsizetype>::max());
    /** Adds the applications among `paths` that the stack lacks; saves when it added any.
     *  Answers how many it added. A desktop entry (isApplication) is added as the entry its
     *  id finds in the applications folders; one that is no shown application is refused
     *  with a log line. */
    int add(const QStringList &paths);
    /** Removes the entry and saves (also when no entry has that id). By value: callers pass
     *  ids of the entries it replaces. */
    void remove(QUuid id);
    /** Moves the entry to the target's position (after it going forward, before it going
     *  back); nothing is saved. */
    void move(QUuid id, QUuid target);
    /** Puts the entries in the order of `ids` when that names every entry exactly once;
     *  nothing is saved. */
    void restoreOrder(const QList<QUuid> &ids);
    /** Re-resolves every entry against the disk, reusing unchanged ones with their icons,
     *  and saves only when the list changed. Runs by itself shortly after an applications
     *  folder changed, once the stack has a desktop entry. */
    void refresh();
    /** Writes the list; a stored list that could not be wholly read is first kept under
     *  "entriesUnreadable", and when that fails nothing is written. */
    void save();

    // Settings, each written to its key on every assignment.
    StackLayout layout() const { return m_layout; }
    void setLayout(StackLayout layout);
    int gridColumns() const { return m_gridColumns; }
    void setGridColumns(int columns);
    bool showLabels() const { return m_showLabels; }
    void setShowLabels(bool show);
    IconSize iconSize() const { return m_iconSize; }
    void setIconSize(IconSize size);
    bool openAllAtLogin() const { return m_openAllAtLogin; }
    void setOpenAllAtLogin(bool open);

    /** The layout the panel shows: the frozen one while the panel is open, else the setting
     *  as the Dock's edge, the app count and the fan's capacity allow. */
    StackLayout effectiveLayout() const;
    /** min(gridColumns, app count), at least 1. */
    int gridColumnCount() const;
    /** The most apps a fan holds at the icon size and fan height set now; worked out again only
     *  when either of them changed since the last answer. */
    int fanLimit() const;
    /** The layout frozen while the panel is open; not observable. */
    std::optional<StackLayout> openLayout() const { return m_openLayout; }
    void setOpenLayout(std::optional<StackLayout> layout) { m_openLayout = layout; }
    bool fanMirrored() const { return m_fanMirrored; }
    void setFanMirrored(bool mirrored);
    /** Points available above the Dock for a fan. */
    double fanAvailableHeight() const { return m_fanAvailableHeight; }
    void setFanAvailableHeight(double height);

    // The login item of the main bundle.
    LoginItem::Status loginStatus() const { return m_loginStatus; }
    /** Registers or unregisters it; a failure is logged. The status is read again either way. */
    void setLaunchAtLogin(bool launch);
    /** Reads the status again and assigns it when it changed. */
    void refreshLaunchAtLogin();

    // Running apps.
    /** The canonical paths of the stack's apps that run. */
    const QSet<QString> &running() const { return m_running; }
    bool anyRunning() const;
    /** Asks each of the stack's running apps to quit (SIGTERM); they may take their time. */
    void quitAll();
    /** Keeps `running` current while true (the processes are scanned about once a second);
     *  while false it keeps its last value and nothing is scanned. Follows from the start.
     *  The first scan after following starts reads every process and entry, which a panel's
     *  first frame must not wait for: it comes with refreshRunning(), which the panel calls
     *  after that frame, or a second later at most. */
    void followRunningApps(bool follow);
    /** Brings `running` up to date now, also while not following; nothing while following
     *  and scanned once already. */
    void refreshRunning();

    // Readers of any stack's stored state; any thread.
    /** The defaults domain of that bundle; nothing for an identifier that cannot name one. */
    static std::unique_ptr<Defaults> defaults(const QString &bundleIdentifier);
    /** The paths that stack stores, in order, a desktop entry where its id leads now (else where
     *  it was last found); empty when there are none or they are unreadable. */
    static QStringList storedPaths(const QString &bundleIdentifier);
    /** That stack's layout setting; grid when it has none. */
    static StackLayout storedLayout(const QString &bundleIdentifier);
    /** An app bundle, or a desktop entry that desktop menus show, named by its file's path,
     *  an "application://" URI or its desktop id (DesktopApps::idFrom). */
    static bool isApplication(const QString &path);
    /** The app's icon at 64 × 64 points. */
    static QImage icon(const QString &path, double devicePixelRatio = 1.0);
    /** The device pixel ratio icons are made for: the sharpest screen's, so they never look
     *  soft on any of them; 1 without a GUI application. */
    static double iconScale();

Q_SIGNALS:
    void entriesChanged();
    /** Icons left by the load were drawn; nothing else changed. */
    void iconsChanged();
    void loginStatusChanged();
    void layoutChanged();
    void gridColumnsChanged();
    void showLabelsChanged();
    void openAllAtLoginChanged();
    void iconSizeChanged();
    void runningChanged();
    void fanMirroredChanged();
    void fanAvailableHeightChanged();

private:
    struct FanLimit {
        double scale;
        double height;
        int limit;
    };

    void setEntries(QList<StackEntry> entries);
    /** Made at the first desktop entry, so a stack of bundles watches no folders. */
    ApplicationFolders &applicationFolders();
    /** The folders when the list holds a desktop entry, else null. */
    ApplicationFolders *foldersFor(const QList<StoredEntry> &stored);
    /** Appends the entry `desktopId` finds to `entries` unless they hold it; false when it
     *  is refused (logged) or held already. */
    bool addDesktopEntry(QList<StackEntry> &entries, const QString &item, const QString &desktopId);
    QList<StoredEntry> storedList() const;
    void load();
    /** Puts an unreadable stored list aside before a save replaces it; false when that
     *  failed, and then nothing may replace it. */
    bool keepUnreadableEntries();

    void readSettings();
    void setLoginStatus(LoginItem::Status status);
    void noteLoginWish();
    void restoreLoginItemAfterRename();
    void setRunning(const QSet<QString> &running);
    void watchRunningApps();
    /** The desktop entries among the apps that are there, as the running-app scan knows them. */
    QList<DesktopEntryIdentity> desktopEntryIdentities();

    QString m_bundleIdentifier;
    std::unique_ptr<Defaults> m_defaults;
    LoginItem m_loginItem;
    double m_iconScale = 1.0;

    QList<StackEntry> m_entries;
    /** The theme icons a load left, by entry, with the Icon value. */
    QHash<QUuid, QString> m_themedIconsDue;
    /** No entry before this index of the list waits for its theme icon. */
    qsizetype m_themedIconsChecked = 0;
    QTimer m_themedIconBatch;
    LoginItem::Status m_loginStatus = LoginItem::Status::notRegistered;
    StackLayout m_layout = StackLayout::grid;
    int m_gridColumns = 3;
    bool m_showLabels = true;
    bool m_openAllAtLogin = false;
    IconSize m_iconSize = IconSize::medium;
    QSet<QString> m_running;
    bool m_followsRunningApps = true;
    /** Null until the first scan after following started. */
    std::unique_ptr<RunningAppsWatcher> m_runningWatcher;
    QTimer m_firstRunningScan;
    DesktopEntryIdentities m_desktopEntryIdentities;
    bool m_fanMirrored = false;
    double m_fanAvailableHeight = 800;
    mutable std::optional<FanLimit> m_fanLimitCache;
    std::optional<StackLayout> m_openLayout;
    QHash<QUuid, QByteArray> m_bookmarks;
    std::unique_ptr<ApplicationFolders> m_applicationFolders;
    /** The applications folders' generation when the entries were last resolved. */
    std::optional<quint64> m_entriesFolders;
    bool m_folderChangePending = false;
    /** The stored list as loaded, while some of it could not be read and is not yet kept
     *  aside; invalid otherwise. */
    QVariant m_unreadableEntries;
};
