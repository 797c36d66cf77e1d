// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackcloner.h"

#include "bundles/bundleinfo.h"
#include "bundles/bundlesafety.h"
#include "bundles/desktoppresence.h"
#include "bundles/iconrenderer.h"
#include "bundles/quarantine.h"
#include "bundles/renamejournal.h"
#include "model/cloneerror.h"
#include "model/stacklock.h"
#include "platform/atomicrename.h"
#include "platform/defaults.h"
#include "platform/filecontents.h"
#include "platform/itemreplacementfolder.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/printabletext.h"
#include "platform/serialqueue.h"
#include "platform/systemerror.h"
#include "platform/systemtools.h"
#include "platform/toolrunner.h"
#include "platform/treecopy.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <filesystem>


namespace StackCloner {
namespace {

// NAME_MAX of the file systems stacks live on.
constexpr qsizetype maximumFileNameBytes = 255;

void makeFolders(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), error);
    if (error)
        throw SystemError(QStringLiteral("Creating the folder %1").arg(path), error.value());
}

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// A source that is still flagged as downloaded and never opened must not be copied into a
// stack: the copy would lose the flag and with it the system's first-launch check.
void requireOpened(const QString &item)
{
    const Quarantine::Reading reading = Quarantine::read(item);
    if (reading.state == Quarantine::Reading::State::unreadable) {
        if (reading.error == ENOENT)
            throw CloneError::tool(QStringLiteral("Writing the stack"), QStringLiteral("the app it is made from is no longer there"));
        throw CloneError::tool(QStringLiteral("Checking the app"),
                               QStringLiteral("its download flag couldn't be read (error %1)").arg(reading.error));
    }
    if (Quarantine::isPending(reading))
        throw CloneError::notOpenedYet();
}

void install(const QString &staged, const QString &target, bool mustBeNew)
{
    if (mustBeNew) {
        exclusiveRename(staged, target);
        return;
    }
    if (!Paths::exists(target))
        throw CloneError::tool(QStringLiteral("Writing the stack"), QStringLiteral("its app bundle is no longer there"));
    const QString stagedContents = Paths::join(staged, QStringLiteral("Contents"));
    const QString targetContents = Paths::join(target, QStringLiteral("Contents"));
    int error = AtomicRename::exchange(stagedContents, targetContents);
    if (error == ENOENT)
        error = AtomicRename::renameNoReplace(stagedContents, targetContents);
    if (error != 0)
        throw SystemError(QStringLiteral("Replacing the stack's contents"), error);
    // The old contents now lie in the staging folder, which goes away with it.
}

QString drawBundleID(const QString &name, const QSet<QString> &taken)
{
    const QString prefix = StackIdentity::identifierPrefix + QLatin1Char('.') + StackIdentity::slug(name) + QLatin1Char('-');
    for (;;) {
        const QString candidate = prefix + QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        if (!taken.contains(candidate) && !Defaults::domainExists(candidate))
            return candidate;
    }
}

} // namespace

SerialQueue &workQueue()
{
    static SerialQueue queue(QStringLiteral("umbel.bundle-work"));
    return queue;
}

QString validatedName(const QString &name, bool forFile)
{
    QString cleaned = name.trimmed();
    if (forFile) {
        while (cleaned.endsWith(QLatin1Char('.')))
            cleaned.chop(1);
        cleaned = cleaned.trimmed();
        if (cleaned.startsWith(QLatin1Char('.')) || cleaned.contains(QLatin1Char('/')) || cleaned.contains(QLatin1Char(':')))
            throw CloneError::invalidName();
        // Invisible characters must not make the program's own name look like another.
        if (PrintableText::visible(cleaned).compare(StackIdentity::defaultName, Qt::CaseInsensitive) == 0)
            throw CloneError::reservedName();
    }
    const qsizetype length = characterCount(cleaned);
    if (length == 0 || length > StackIdentity::maximumNameLength)
        throw CloneError::invalidName();
    // 40 characters can take more bytes than a file name may hold.
    if (forFile && QFile::encodeName(cleaned + QStringLiteral(".app")).size() > maximumFileNameBytes)
        throw CloneError::invalidName();
    return cleaned;
}

std::optional<QString> fileURL(const QString &name)
{
    const QString folder = StackIdentity::stacksFolder();
    const QString fileName = name + QStringLiteral(".app");
    const QString exact = Paths::join(folder, fileName);
    if (Paths::exists(exact))
        return exact;
    // Names that differ only in case or Unicode form are one stack: they share a lock, and
    // on the case-insensitive volumes stacks are usually kept on they are one file.
    const QString folded = fileName.normalized(QString::NormalizationForm_C).toLower();
    const QStringList children = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &child : children) {
        if (child.normalized(QString::NormalizationForm_C).toLower() == folded)
            return Paths::join(folder, child);
    }
    return std::nullopt;
}

void rewrite(const QString &target, const QString &source, const RewriteOptions &options,
             const std::function<void(const QString &)> &edit)
{
    if (!workQueue().isCurrent())
        qFatal("StackCloner::rewrite must run on the bundle work queue");
    BundleSafety::requireSafeToWrite(target);
    const ItemReplacementFolder staging(Paths::parent(Paths::standardized(target)));
    const QString staged = Paths::join(staging.path(), Paths::lastComponent(target));
    const bool sourceIsRunningApp =
        options.fromRunningApp.value_or(Paths::canonical(source) == Paths::canonical(MainBundle::path()));

    if (!sourceIsRunningApp)
        requireOpened(source);
    const bool inPlace = Paths::canonical(source) == Paths::canonical(target);
    const CloneError refusal = inPlace ? CloneError::notOurBundle() : CloneError::changedSinceSigned();
    // A copy turns some changes back into what was signed (a second name of a file outside the
    // bundle, permission bits it cannot keep), so the source must hold its signature too.
    BundleSafety::requireIntactSignature(source, refusal);
    if (const int error = TreeCopy::copy(source, staged); error != 0)
        throw SystemError(QStringLiteral("Copying %1").arg(Paths::lastComponent(source)), error);
    BundleSafety::requireSafeToWrite(staged);
    // The copy is checked as well, so that what gets signed below is exactly what was signed
    // before plus the edit: anything planted in the source after the check above would
    // otherwise come out with a fresh, valid signature.
    BundleSafety::requireIntactSignature(staged, refusal);
    edit(staged);
    BundleSafety::requireSafeToWrite(staged);
    if (!sourceIsRunningApp)
        requireOpened(staged);
    QFile::remove(Paths::join(staged, QStringLiteral("Contents/CodeResources")));
    ToolRunner::run(SystemTools::codesign(), {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), staged}, 10);
    install(staged, target, options.mustBeNew);
    Quarantine::strip(target);
    FileContents::touch(target);
    // Docks show the bundle through its desktop entry: its name, path and icon follow now.
    DesktopPresence::write(target, DesktopPresence::Icon::fromBundle);
}

void apply(const StackIdentity &identity, const QString &staged, const QString &displayName,
           const std::optional<QString> &bundleID, const QList<QImage> &icons)
{
    std::optional<QVariantMap> info = BundleInfo::read(staged);
    if (!info)
        throw CloneError::plist();
    info->insert(QStringLiteral("CFBundleName"), displayName);
    info->insert(QStringLiteral("CFBundleDisplayName"), displayName);
    info->insert(StackIdentity::nameKey, identity.name);
    info->insert(StackIdentity::colorKey, identity.colorHex);
    info->insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
    if (bundleID)
        info->insert(QStringLiteral("CFBundleIdentifier"), *bundleID);
    FileContents::write(Paths::join(staged, QStringLiteral("Contents/Info.plist")), BundleInfo::data(*info));

    const QString localized = Paths::join(staged, QStringLiteral("Contents/Resources/Base.lproj"));
    makeFolders(localized);
    const QVariantMap names{{QStringLiteral("CFBundleName"), displayName}, {QStringLiteral("CFBundleDisplayName"), displayName}};
    FileContents::write(Paths::join(localized, QStringLiteral("InfoPlist.strings")), BundleInfo::data(names));

    writeIcon(staged, identity, icons);
}

void writeIcon(const QString &bundle, const StackIdentity &identity, const QList<QImage> &icons)
{
    const QString resources = Paths::join(bundle, QStringLiteral("Contents/Resources"));
    makeFolders(resources);
    IconRenderer::writeICNS(identity, icons, Paths::join(resources, QStringLiteral("AppIcon.icns")));
}

void refreshIcon(const StackIdentity &identity, const QList<QImage> &icons)
{
    const QString own = MainBundle::path();
    rewrite(own, own, {}, [&](const QString &staged) { writeIcon(staged, identity, icons); });
}

void exclusiveRename(const QString &from, const QString &to)
{
    const int error = AtomicRename::renameNoReplace(from, to);
    if (error == EEXIST || error == ENOTEMPTY)
        throw CloneError::alreadyExists(Paths::baseName(to));
    if (error != 0)
        throw SystemError(QStringLiteral("Renaming %1").arg(Paths::lastComponent(from)), error);
}

QSet<QString> siblingBundleIDs(const QString &folder)
{
    QSet<QString> ids;
    const QStringList children = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &child : children) {
        const std::optional<QVariantMap> info = BundleInfo::read(Paths::join(folder, child));
        const QVariant id = info ? info->value(QStringLiteral("CFBundleIdentifier")) : QVariant();
        if (id.typeId() == QMetaType::QString)
            ids.insert(id.toString());
    }
    return ids;
}

namespace {

/** A new stack checked and locked where the caller is; `write` makes it and must run on
 *  workQueue(). The caller keeps `lock` until the write has ended, on its own thread, so the
 *  new stack never starts to find its bundle still locked. */
struct PreparedCreation {
    QString target;
    std::unique_ptr<StackLock> lock;
    std::function<void()> write;
};

PreparedCreation prepareCreation(const StackIdentity &identity)
{
    const QString name = validatedName(identity.name, true);
    const QString folder = StackIdentity::stacksFolder();
    makeFolders(folder);
    // A rename cut short by a crash may still hold the name.
    RenameJournal::recover();
    if (fileURL(name))
        throw CloneError::alreadyExists(name);
    const QString target = Paths::join(folder, name + QStringLiteral(".app"));
    std::unique_ptr<StackLock> lock = StackLock::tryAcquire(target);
    if (!lock)
        throw CloneError::tool(QStringLiteral("Creating the stack"),
                               QStringLiteral("another process is working on \u201C%1\u201D").arg(name));
    const StackIdentity validated{name, identity.colorHex};
    auto write = [target, folder, validated] {
        const QString bundleID = drawBundleID(validated.name, siblingBundleIDs(folder));
        rewrite(target, MainBundle::path(), {.mustBeNew = true, .fromRunningApp = std::nullopt}, [&](const QString &staged) {
            apply(validated, staged, Paths::baseName(target), bundleID, {});
        });
    };
    return {target, std::move(lock), std::move(write)};
}

} // namespace

QString create(const StackIdentity &identity)
{
    const PreparedCreation creation = prepareCreation(identity);
    workQueue().sync(creation.write);
    return creation.target;
}

QCoro::Task<QString> createInBackground(StackIdentity identity)
{
    const PreparedCreation creation = prepareCreation(identity);
    co_await workQueue().run(creation.write);
    co_return creation.target;
}

} // namespace StackCloner
