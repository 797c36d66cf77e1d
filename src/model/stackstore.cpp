// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackstore.h"

#include "platform/log.h"
#include "model/missingappicon.h"
#include "model/runningappswatcher.h"
#include "model/stackstoresettings.h"
#include "platform/applicationbundle.h"
#include "platform/applicationfolders.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/desktopappinfo.h"
#include "platform/desktopapps.h"
#include "platform/fileicons.h"
#include "platform/filestamp.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/themeicon.h"
#include "platform/trash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

/** Package managers write several files per app: their changes are taken together. */
constexpr int folderChangeDelay = 250;
/** Theme icons left by a load are drawn this many per turn of the event loop. */
constexpr int themedIconsPerTurn = 8;
/** The latest first scan of the running apps when no panel asks for it: the time the process
 *  observer takes to look again. */
constexpr int firstRunningScanDelay = 1000;

QString displayName(const QString &path)
{
    QString name = Paths::lastComponent(path);
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    return name;
}

std::optional<QDateTime> modificationDate(const std::optional<FileStamp> &stamp)
{
    if (!stamp)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(stamp->modified / 1000000, Qt::UTC);
}

/** The list `stored` with `value` appended; nothing when `value` is in it already. A stored
 *  value that is no list becomes its first element: an older value kept there is no less the
 *  user's than a new one. */
std::optional<QVariant> withValueAdded(const QVariant &stored, const QVariant &value)
{
    QVariantList values;
    if (stored.typeId() == QMetaType::QVariantList)
        values = stored.toList();
    else if (stored.isValid())
        values.append(stored);
    if (values.contains(value))
        return std::nullopt;
    values.append(value);
    return values;
}

/** Calls `work` with every index below `count`, on as many threads as there are cores; each
 *  call must touch only what belongs to its index. */
template<typename Work>
void forEachOnEveryCore(qsizetype count, const Work &work)
{
    std::atomic<qsizetype> next{0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const qsizetype helpers = std::min<qsizetype>(qsizetype(std::thread::hardware_concurrency()), count) - 1;
    std::vector<std::jthread> threads;
    for (qsizetype i = 0; i < helpers; ++i)
        threads.emplace_back(drain);
    drain();
}

struct Resolution {
    QList<StackEntry> entries;
    /** Entries that wait for their theme icon, with the Icon value: only when the resolver
     *  was told to leave them. */
    QHash<QUuid, QString> themedIconsDue;
    QHash<QUuid, QByteArray> bookmarks;
    bool moved = false;
    /** A bookmark was replaced by a fresh one, which only a save keeps. */
    bool renewed = false;
};

/** Turns stored entries back into live ones. One pass costs about three file-status calls per
 *  unchanged bundle: the bookmark's check, the app's own status and its Info.plist; and one
 *  per unchanged desktop entry, whose id the watched folders remember. What is read afresh,
 *  the desktop entries and the icons, is most of a start's loading and needs nothing of the
 *  rest: it is read on every core. */
class Resolver {
public:
    enum class ThemeIcons { drawn, left };

    /** `existing` are the live entries the stored ones were made from, in the same order,
     *  when `folders` had the generation `existingFolders`; `folders` may be null when no
     *  stored entry is a desktop entry. Theme icons `left` are not drawn but listed in the
     *  resolution. */
    Resolver(const QList<StackEntry> &existing, std::optional<quint64> existingFolders, double iconScale,
             ApplicationFolders *folders, ThemeIcons themeIcons = ThemeIcons::drawn)
        : m_existing(existing)
        , m_iconScale(iconScale)
        , m_folders(folders)
        , m_foldersAsBefore(folders != nullptr && existingFolders && folders->generation() == existingFolders)
        , m_themeIcons(themeIcons)
    {
    }

    Resolution resolve(const QList<StoredEntry> &stored)
    {
        Resolution result;
        QSet<QUuid> seen;
        seen.reserve(stored.size());
        // Entries as they were are not copied one by one: while every entry so far is as
        // before, the list is the existing one, shared.
        qsizetype resolved = 0;
        bool asBefore = true;
        for (const StoredEntry &entry : stored) {
            if (seen.contains(entry.id))
                continue;
            seen.insert(entry.id);
            // A refresh stores the live list as it is, so each entry's old self is at its own place.
            const StackEntry *old = resolved < m_existing.size() && m_existing[resolved].id == entry.id
                ? &m_existing[resolved]
                : nullptr;
            std::optional<StackEntry> changed = resolveOne(entry, old, resolved, result);
            if (asBefore && changed) {
                asBefore = false;
                result.entries = m_existing.first(resolved);
                result.entries.reserve(stored.size());
            }
            if (!asBefore)
                result.entries.append(changed ? std::move(*changed) : *old);
            ++resolved;
        }
        if (asBefore)
            result.entries = resolved == m_existing.size() ? m_existing : m_existing.first(resolved);
        // Nothing due leaves a shared list unshared: data() would copy it.
        if (!m_readsDue.isEmpty())
            readDesktopEntries(result.entries);
        if (!m_iconsDue.isEmpty() || !m_themedIconsDue.isEmpty())
            drawIcons(result.entries);
        if (m_themeIcons == ThemeIcons::left) {
            for (const auto &[index, icon] : std::as_const(m_themedIconsDue))
                result.themedIconsDue.insert(result.entries[index].id, icon);
        }
        return result;
    }

private:
    /** The entry that goes to `index` of the resolved list; nothing when it is `old` as it was. */
    std::optional<StackEntry> resolveOne(const StoredEntry &stored, const StackEntry *old, qsizetype index,
                                         Resolution &result)
    {
        if (!stored.desktopId.isEmpty())
            return resolveDesktopEntry(stored, old, index, result);
        QString url = stored.path;
        std::optional<QByteArray> bookmark = stored.bookmark;
        bool resolved = false;
        if (bookmark) {
            if (const auto found = Bookmark::resolve(*bookmark)) {
                // A live entry's path had its links resolved when it was made; an unmoved
                // app keeps it without walking the path again.
                url = old != nullptr && old->path == found->path ? found->path : Paths::canonical(found->path);
                resolved = true;
                if (found->stale) {
                    if (const QByteArray fresh = Bookmark::create(url); !fresh.isEmpty() && fresh != *bookmark) {
                        bookmark = fresh;
                        result.renewed = true;
                    }
                }
                if (url != stored.path)
                    result.moved = true;
            }
        }
        if (bookmark)
            result.bookmarks.insert(stored.id, *bookmark);

        const auto stamp = FileStamp::of(url);
        const bool missing = !stamp || inTrash(url, stamp->device)
            || !(resolved ? ApplicationBundle::isResolvedApplication(url) : ApplicationBundle::isApplication(url));
        const std::optional<QDateTime> modified = missing ? std::nullopt : modificationDate(stamp);
        if (old != nullptr && old->path == url && old->isMissing == missing && old->modified == modified)
            return std::nullopt;
        if (missing)
            return StackEntry{stored.id, url, stored.name, MissingAppIcon::image(m_iconScale), true, std::nullopt};
        // Drawn with the others afterwards (drawIcons).
        m_iconsDue.append(index);
        return StackEntry{stored.id, url, displayName(url), QImage(), false, modified};
    }

    /** Found by its id wherever it is installed now; missing when no applications folder has
     *  it, or desktop menus would not show it. */
    std::optional<StackEntry> resolveDesktopEntry(const StoredEntry &stored, const StackEntry *old, qsizetype index,
                                                  Resolution &result)
    {
        // Folders that answer as before hold a shown entry where it was: the lookup's hash
        // probe would cost a refresh more than the entry's one stat.
        const bool whereItWas = m_foldersAsBefore && old != nullptr && !old->isMissing && old->desktopId == stored.desktopId;
        const QString found = whereItWas ? old->path : m_folders->find(stored.desktopId);
        if (found.isEmpty()) {
            if (old != nullptr && old->isMissing && old->path == stored.path)
                return std::nullopt;
            return missingEntry(stored, stored.path);
        }
        if (found != stored.path)
            result.moved = true;
        const auto stamp = FileStamp::of(found);
        const std::optional<QDateTime> modified = modificationDate(stamp);
        if (old != nullptr && stamp && !old->isMissing && old->path == found && old->modified == modified)
            return std::nullopt;
        // Read with the others afterwards (readDesktopEntries).
        m_readsDue.append({index, stored});
        return StackEntry{stored.id, found, stored.name, QImage(), false, modified, stored.desktopId};
    }

    /** Reads the entries resolveDesktopEntry left due, and draws the icons that are image
     *  files on the way; theme icons wait for the GUI thread (drawIcons). */
    void readDesktopEntries(QList<StackEntry> &entries)
    {
        StackEntry *const read = entries.data();
        ReadDue *const dues = m_readsDue.data();
        forEachOnEveryCore(m_readsDue.size(), [&](qsizetype i) {
            ReadDue &due = dues[i];
            StackEntry &entry = read[due.index];
            const DesktopAppInfo::Reading reading = DesktopAppInfo::read(entry.path);
            if (!reading.app)
                return;
            due.shown = true;
            entry.name = reading.app->name;
            if (reading.app->icon.startsWith(u'/'))
                entry.icon = FileIcons::desktopEntryIcon(reading.app->icon, m_iconScale);
            else
                due.themedIcon = reading.app->icon;
        });
        for (const ReadDue &due : std::as_const(m_readsDue)) {
            if (!due.shown)
                entries[due.index] = missingEntry(due.stored, entries[due.index].path);
            else if (entries[due.index].icon.isNull())
                m_themedIconsDue.append({due.index, due.themedIcon});
        }
    }

    StackEntry missingEntry(const StoredEntry &stored, const QString &path) const
    {
        return {stored.id, path, stored.name, MissingAppIcon::image(m_iconScale), true, std::nullopt, stored.desktopId};
    }

    /** Bundle icons are drawn on every core; theme icons only on this one, the GUI thread
     *  (ThemeIcon). */
    void drawIcons(QList<StackEntry> &entries) const
    {
        if (m_themeIcons == ThemeIcons::drawn) {
            for (const auto &[index, icon] : m_themedIconsDue)
                entries[index].icon = FileIcons::desktopEntryIcon(icon, m_iconScale);
        }
        StackEntry *const drawn = entries.data();
        forEachOnEveryCore(m_iconsDue.size(), [&](qsizetype i) {
            StackEntry &entry = drawn[m_iconsDue[i]];
            entry.icon = StackStore::icon(entry.path, m_iconScale);
        });
    }

    /** The Trash an item would go to depends only on its volume, so it is looked up once per
     *  volume and pass. */
    bool inTrash(const QString &path, quint64 device)
    {
        auto prefix = m_trashByDevice.constFind(device);
        if (prefix == m_trashByDevice.constEnd()) {
            const auto folder = Trash::filesFolder(path);
            prefix = m_trashByDevice.insert(device, folder ? Paths::canonical(*folder) + u'/' : QString());
        }
        return !prefix->isEmpty() && path.startsWith(*prefix);
    }

    const QList<StackEntry> &m_existing;
    const double m_iconScale;
    ApplicationFolders *const m_folders;
    const bool m_foldersAsBefore;
    const ThemeIcons m_themeIcons;
    /** A desktop entry whose file is to be read, where it waits in the resolved list. */
    struct ReadDue {
        qsizetype index;
        StoredEntry stored;
        /** What the reading found. */
        bool shown = false;
        QString themedIcon = {};
    };
    QList<ReadDue> m_readsDue;
    // Where in the resolved list entries wait for their icons.
    QList<qsizetype> m_iconsDue;
    /** With the Icon value, so each entry is read once. */
    QList<std::pair<qsizetype, QString>> m_themedIconsDue;
    QHash<quint64, QString> m_trashByDevice;
};

} // namespace

StackStore::StackStore(QObject *parent)
    : StackStore(ApplicationBundle::identifier(MainBundle::path()), parent)
{
}

StackStore::StackStore(const QString &bundleIdentifier, QObject *parent)
    : QObject(parent)
    , m_bundleIdentifier(bundleIdentifier)
    , m_defaults(std::make_unique<Defaults>(bundleIdentifier))
    , m_loginItem(bundleIdentifier, MainBundle::path())
    , m_iconScale(iconScale())
{
    setLoginStatus(m_loginItem.status());
    readSettings();
    restoreLoginItemAfterRename();
    noteLoginWish();
    m_themedIconBatch.setInterval(0);
    connect(&m_themedIconBatch, &QTimer::timeout, this,
            [this] { drawThemedIcons(m_entries.size(), themedIconsPerTurn); });
    load();
    m_firstRunningScan.setSingleShot(true);
    m_firstRunningScan.setInterval(firstRunningScanDelay);
    connect(&m_firstRunningScan, &QTimer::timeout, this, &StackStore::refreshRunning);
    followRunningApps(true);
}

StackStore::~StackStore() = default;

void StackStore::drawThemedIcons(qsizetype count, qsizetype most)
{
    const qsizetype end = std::min(count, m_entries.size());
    qsizetype drawn = 0;
    // Each entry passed leaves the due list, drawn or not: the next turn goes on from here.
    qsizetype i = m_themedIconsChecked;
    for (; i < end && drawn < most && !m_themedIconsDue.isEmpty(); ++i) {
        StackEntry &entry = m_entries[i];
        const auto due = m_themedIconsDue.constFind(entry.id);
        if (due == m_themedIconsDue.constEnd())
            continue;
        // An entry read again since has its icon already.
        if (entry.icon.isNull()) {
            entry.icon = FileIcons::desktopEntryIcon(*due, m_iconScale);
            ++drawn;
        }
        m_themedIconsDue.erase(due);
    }
    m_themedIconsChecked = i;
    // What is left after a look at the whole list belongs to entries removed since.
    if (i == m_entries.size())
        m_themedIconsDue.clear();
    if (m_themedIconsDue.isEmpty())
        m_themedIconBatch.stop();
    if (drawn > 0)
        Q_EMIT iconsChanged();
}

void StackStore::setEntries(QList<StackEntry> entries)
{
    m_entries = std::move(entries);
    m_themedIconsChecked = 0;
    if (m_runningWatcher)
        m_runningWatcher->setDesktopEntries(desktopEntryIdentities());
    Q_EMIT entriesChanged();
}

QList<StoredEntry> StackStore::storedList() const
{
    QList<StoredEntry> stored;
    stored.reserve(m_entries.size());
    for (const StackEntry &entry : m_entries) {
        const auto bookmark = m_bookmarks.constFind(entry.id);
        stored.append({entry.id, bookmark == m_bookmarks.constEnd() ? std::nullopt : std::optional(*bookmark),
                       entry.path, entry.name, entry.desktopId});
    }
    return stored;
}

void StackStore::load()
{
    const QVariant data = m_defaults->value(StackStoreSettings::entriesKey);
    if (!data.isValid())
        return;
    const StoredEntry::Decoded stored = data.typeId() == QMetaType::QByteArray ? StoredEntry::decode(data.toByteArray())
                                                                                : StoredEntry::Decoded{{}, false};
    // What cannot be read is still the user's; it is put aside before a save replaces it.
    if (!stored.complete)
        m_unreadableEntries = data;
    // Theme icons are looked up one by one on this thread: only those a panel shows at once
    // are drawn before its first frame (drawThemedIcons), the rest after it.
    ApplicationFolders *const folders = foldersFor(stored.entries);
    Resolution resolution = Resolver({}, std::nullopt, m_iconScale, folders, Resolver::ThemeIcons::left).resolve(stored.entries);
    m_entriesFolders = folders != nullptr ? folders->generation() : std::nullopt;
    m_themedIconsDue = std::move(resolution.themedIconsDue);
    if (!m_themedIconsDue.isEmpty())
        m_themedIconBatch.start();
    setEntries(std::move(resolution.entries));
    m_bookmarks = std::move(resolution.bookmarks);
    if (resolution.moved || resolution.renewed)
        save();
}

bool StackStore::keepUnreadableEntries()
{
    if (!m_unreadableEntries.isValid())
        return true;
    bool added = false;
    const bool kept = m_defaults->update(StackStoreSettings::entriesUnreadableKey, [&](const QVariant &stored) {
        const auto values = withValueAdded(stored, m_unreadableEntries);
        added = values.has_value();
        return values;
    });
    if (!kept)
        return false;
    if (added)
        Log::note(QStringLiteral("some stored apps could not be read; the stored list is kept under ")
                  + StackStoreSettings::entriesUnreadableKey);
    m_unreadableEntries.clear();
    return true;
}

void StackStore::save()
{
    if (!keepUnreadableEntries())
        return;
    m_defaults->setValue(StackStoreSettings::entriesKey, StoredEntry::encode(storedList()));
}

ApplicationFolders &StackStore::applicationFolders()
{
    if (!m_applicationFolders) {
        m_applicationFolders = std::make_unique<ApplicationFolders>();
        connect(m_applicationFolders.get(), &ApplicationFolders::changed, this, [this] {
            if (m_folderChangePending)
                return;
            m_folderChangePending = true;
            QTimer::singleShot(folderChangeDelay, this, [this] {
                m_folderChangePending = false;
                ThemeIcon::reload();
                refresh();
            });
        });
    }
    return *m_applicationFolders;
}

ApplicationFolders *StackStore::foldersFor(const QList<StoredEntry> &stored)
{
    const bool needed = std::any_of(stored.cbegin(), stored.cend(),
                                    [](const StoredEntry &entry) { return !entry.desktopId.isEmpty(); });
    return needed ? &applicationFolders() : nullptr;
}

bool StackStore::addDesktopEntry(QList<StackEntry> &entries, const QString &item, const QString &desktopId)
{
    if (std::any_of(entries.cbegin(), entries.cend(), [&](const StackEntry &e) { return e.desktopId == desktopId; }))
        return false;
    const QString found = applicationFolders().find(desktopId);
    if (found.isEmpty()) {
        Log::note(QStringLiteral("not added: ") + Log::path(item) + QStringLiteral(": no applications folder holds ")
                  + desktopId);
        return false;
    }
    const DesktopAppInfo::Reading reading = DesktopAppInfo::read(found);
    if (!reading.app) {
        Log::note(QStringLiteral("not added: ") + Log::path(found) + QStringLiteral(": ") + reading.problem);
        return false;
    }
    entries.append({QUuid::createUuid(), found, reading.app->name, FileIcons::desktopEntryIcon(reading.app->icon, m_iconScale), false,
                    modificationDate(FileStamp::of(found)), desktopId});
    return true;
}

int StackStore::add(const QStringList &paths)
{
    // Taken in as one list: each new list makes the running-app scan read every entry again.
    QList<StackEntry> entries = m_entries;
    for (const QString &path : paths) {
        if (!ApplicationBundle::isApplication(path)) {
            if (const auto desktopId = DesktopApps::idFrom(path))
                addDesktopEntry(entries, path, *desktopId);
            continue;
        }
        const QString url = Paths::canonical(path);
        if (std::any_of(entries.cbegin(), entries.cend(), [&](const StackEntry &e) { return e.path == url; }))
            continue;
        const StackEntry entry{QUuid::createUuid(), url, displayName(url), icon(url, m_iconScale), false,
                               modificationDate(FileStamp::of(url))};
        if (const QByteArray bookmark = Bookmark::create(url); !bookmark.isEmpty())
            m_bookmarks.insert(entry.id, bookmark);
        else
            m_bookmarks.remove(entry.id);
        entries.append(entry);
    }
    const int added = int(entries.size() - m_entries.size());
    if (added > 0) {
        setEntries(std::move(entries));
        save();
    }
    return added;
}

void StackStore::remove(QUuid id)
{
    QList<StackEntry> entries = m_entries;
    entries.removeIf([&](const StackEntry &entry) { return entry.id == id; });
    setEntries(std::move(entries));
    m_bookmarks.remove(id);
    save();
}

void StackStore::move(QUuid id, QUuid target)
{
    const auto indexOf = [this](const QUuid &wanted) {
        const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                        [&](const StackEntry &entry) { return entry.id == wanted; });
        return found == m_entries.cend() ? qsizetype(-1) : qsizetype(found - m_entries.cbegin());
    };
    const qsizetype from = indexOf(id);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0 || from == to)
        return;
    QList<StackEntry> entries = m_entries;
    entries.move(from, to);
    setEntries(std::move(entries));
}

void StackStore::restoreOrder(const QList<QUuid> &ids)
{
    QHash<QUuid, StackEntry> byId;
    for (const StackEntry &entry : m_entries)
        byId.insert(entry.id, entry);
    QList<StackEntry> ordered;
    for (const QUuid &id : ids) {
        // Taking each entry out means a repeated id cannot stand in for a lost one.
        if (const auto found = byId.constFind(id); found != byId.constEnd()) {
            ordered.append(*found);
            byId.erase(found);
        }
    }
    if (ordered.size() == m_entries.size() && ordered != m_entries)
        setEntries(std::move(ordered));
}

void StackStore::refresh()
{
    const QList<StoredEntry> stored = storedList();
    ApplicationFolders *const folders = foldersFor(stored);
    Resolution resolution = Resolver(m_entries, m_entriesFolders, m_iconScale, folders).resolve(stored);
    m_entriesFolders = folders != nullptr ? folders->generation() : std::nullopt;
    m_bookmarks = std::move(resolution.bookmarks);
    if (resolution.entries != m_entries) {
        setEntries(std::move(resolution.entries));
        save();
    } else if (resolution.renewed) {
        save();
    }
}

std::unique_ptr<Defaults> StackStore::defaults(const QString &bundleIdentifier)
{
    if (!Defaults::isValidDomain(bundleIdentifier))
        return nullptr;
    return std::make_unique<Defaults>(bundleIdentifier);
}

QStringList StackStore::storedPaths(const QString &bundleIdentifier)
{
    const auto domain = defaults(bundleIdentifier);
    const QVariant data = domain ? domain->value(StackStoreSettings::entriesKey) : QVariant();
    if (data.typeId() != QMetaType::QByteArray)
        return {};
    QStringList paths;
    for (const StoredEntry &entry : StoredEntry::decode(data.toByteArray()).entries) {
        // The entry may have moved since the stack last ran; its id says where it is now.
        const QString found = entry.desktopId.isEmpty() ? QString() : DesktopApps::find(entry.desktopId);
        paths.append(found.isEmpty() ? entry.path : found);
    }
    return paths;
}

StackLayout StackStore::storedLayout(const QString &bundleIdentifier)
{
    const auto domain = defaults(bundleIdentifier);
    return domain ? StackStoreSettings::layout(*domain) : StackLayout::grid;
}

bool StackStore::isApplication(const QString &path)
{
    if (ApplicationBundle::isApplication(path))
        return true;
    const auto desktopId = DesktopApps::idFrom(path);
    const QString found = desktopId ? DesktopApps::find(*desktopId) : QString();
    return !found.isEmpty() && DesktopAppInfo::read(found).app;
}

double StackStore::iconScale()
{
    double scale = 1.0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        for (const QScreen *screen : QGuiApplication::screens())
            scale = std::max(scale, screen->devicePixelRatio());
    }
    return scale;
}

QImage StackStore::icon(const QString &path, double devicePixelRatio)
{
    return FileIcons::icon(path, devicePixelRatio);
}
