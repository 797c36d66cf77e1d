// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationentry.h"

#include "platform/boundedfile.h"
#include "platform/defaults.h"
#include "platform/desktopentryformat.h"
#include "platform/error.h"
#include "platform/filecontents.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/pngimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// An entry is a few lines; a larger file there is not ours to compare.
constexpr qint64 entryLimit = 1 << 20;
// Shared by actionArgument(), which puts it on, and requestedAction(), which takes it off, so the
// two agree: the id "new" travels as "--action=new".
const QString actionPrefix = QStringLiteral("--action=");

// An Error thrown in here ends as one log line and false, so callers need no handler of their own.
// The parent folder is made first, as a new data folder may lack it.
bool replaceFile(const QString &file, const QByteArray &bytes, const QString &what)
{
    try {
        QDir().mkpath(Paths::parent(file));
        FileContents::replace(file, bytes);
        return true;
    } catch (const Error &error) {
        Log::note(what + QStringLiteral(" not written: ") + Log::path(file) + QStringLiteral(": ") + error.description());
        return false;
    }
}

// Equal bytes leave the file untouched, so programs watching it see no change. A file that is
// missing, unreadable or over entryLimit (1048576 bytes) counts as different and is replaced.
bool writeUnlessSame(const QString &file, const QByteArray &wanted, const QString &what)
{
    const BoundedFile::Reading current = BoundedFile::read(file, entryLimit);
    if (!current.error && current.data == wanted)
        return true;
    return replaceFile(file, wanted, what);
}

} // namespace

ApplicationEntry::ApplicationEntry(QString desktopId)
    : m_desktopId(std::move(desktopId))
{
}

// The id becomes part of a file name, so it has to pass isValidDomain() first. The empty result
// for a refused id is what read(), write() and remove() test before they touch a file.
QString ApplicationEntry::path() const
{
    if (!Defaults::isValidDomain(m_desktopId))
        return {};
    return Paths::join(Folders::applicationSupport(), QStringLiteral("applications/") + m_desktopId + QStringLiteral(".desktop"));
}

// Makes the same test as path(), so for one id both are empty or neither is; write() relies on
// that and checks only path().
QString ApplicationEntry::servicePath() const
{
    if (!Defaults::isValidDomain(m_desktopId))
        return {};
    return Paths::join(Folders::applicationSupport(), QStringLiteral("dbus-1/services/") + m_desktopId + QStringLiteral(".service"));
}

QString ApplicationEntry::iconPath() const
{
    if (!Defaults::isValidDomain(m_desktopId))
        return {};
    return Paths::join(Folders::applicationSupport(), QStringLiteral("umbel/icons/") + m_desktopId + QStringLiteral(".png"));
}

std::optional<ApplicationEntry::Fields> ApplicationEntry::read() const
{
    const QString file = path();
    if (file.isEmpty())
        return std::nullopt;
    const BoundedFile::Reading reading = BoundedFile::read(file, entryLimit);
    if (reading.error)
        return std::nullopt;
    // Keys the file lacks come out as empty strings, and actions are not read back. TryExec serves
    // as the executable because it holds the bare path, while Exec adds quoting and "%U".
    const QHash<QString, QString> keys = DesktopEntryFormat::keys(reading.data);
    return Fields{m_desktopId, keys.value(QStringLiteral("Name")), keys.value(QStringLiteral("TryExec")),
                  keys.value(QStringLiteral("Icon"))};
}

bool ApplicationEntry::writeIcon(const QImage &image) const
{
    return writeIcon(PngImage::encode(image));
}

// Empty bytes are refused up front, so they never replace an existing icon. Unlike write(), this
// does not compare first: each call replaces the file.
bool ApplicationEntry::writeIcon(const QByteArray &png) const
{
    const QString file = iconPath();
    if (file.isEmpty() || png.isEmpty())
        return false;
    return replaceFile(file, png, QStringLiteral("icon"));
}

void ApplicationEntry::remove() const
{
    for (const QString &file : {path(), iconPath(), servicePath()}) {
        // QFile::remove() also fails for a file that was never there, so the check afterwards logs
        // only what is really left. One failure does not stop the other removals.
        if (!file.isEmpty() && !QFile::remove(file) && QFileInfo::exists(file))
            Log::note(QStringLiteral("could not remove ") + Log::path(file));
    }
}

QString ApplicationEntry::actionArgument(const QString &id)
{
    return actionPrefix + id;
}

// The first match wins. A bare "--action=" gives an empty string, the same as no action.
QString ApplicationEntry::requestedAction(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(actionPrefix))
            return argument.sliced(actionPrefix.size());
    }
    return {};
}

QByteArray ApplicationEntry::contents(const Fields &fields)
{
    using DesktopEntryFormat::escapedValue;
    using DesktopEntryFormat::quotedArgument;
    // Two layers, in this order: quoting for the command line here, escaping as an entry value
    // below, because a reader undoes the escaping before it splits the command. "%U" stays outside
    // the quotes, where field codes are expanded. TryExec is a plain path and gets only the
    // escaping.
    const QString exec = quotedArgument(fields.executable) + QStringLiteral(" %U");
    // No startup notification: a later start hands its request over and never shows a window.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.4\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "TryExec=%3\n"
                                        "StartupWMClass=%4\n"
                                        "StartupNotify=false\n"
                                        "X-GNOME-SingleWindow=true\n"
                                        "Categories=Utility;\n")
                             .arg(escapedValue(fields.name), escapedValue(exec), escapedValue(fields.executable),
                                  escapedValue(fields.desktopId));
    QString optional;
    if (!fields.icon.isEmpty())
        optional += QStringLiteral("Icon=") + escapedValue(fields.icon) + u'\n';
    // Docks then start the bundle through the bus and call it there, which tells it who
    // clicked; without the service they run Exec.
    if (!serviceContents(fields).isEmpty())
        optional += QStringLiteral("DBusActivatable=true\n");
    QStringList ids;
    QString groups;
    for (const Action &action : fields.actions) {
        ids.append(action.id);
        // The prefix and id are quoted together as one argument, which requestedAction() can find
        // again in the started process.
        const QString actionExec = quotedArgument(fields.executable) + u' ' + quotedArgument(actionArgument(action.id));
        // All values go in with one arg() call, which fills the places in a single pass: a "%3"
        // inside an action's name stays as it is.
        groups += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
                      .arg(action.id, escapedValue(action.name), escapedValue(actionExec));
    }
    // The list ends with a semicolon too: the ids "a" and "b" give "Actions=a;b;".
    if (!ids.isEmpty())
        optional += QStringLiteral("Actions=") + ids.join(u';') + QStringLiteral(";\n");
    // A key belongs to the group header above it, so the optional keys must come before the first
    // action group.
    return (text + optional + groups).toUtf8();
}

QByteArray ApplicationEntry::serviceContents(const Fields &fields)
{
    // The bus splits Exec as a shell would, but reads the file line by line and its escapes
    // are its own: a path it cannot take back whole gets no service.
    if (fields.executable.contains(u'\n') || fields.executable.contains(u'\r') || fields.executable.contains(u'\\'))
        return {};
    QString quoted = fields.executable;
    // Nothing but a single quote ends a single-quoted string, so each one closes the string, adds
    // an escaped quote and opens it again: /opt/it's becomes '/opt/it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec='%2' --gapplication-service\n")
        .arg(fields.desktopId, quoted)
        .toUtf8();
}

bool ApplicationEntry::write(const Fields &fields)
{
    const QString file = ApplicationEntry(fields.desktopId).path();
    if (file.isEmpty())
        return false;
    // The service first: an entry that says DBusActivatable must find it.
    const QByteArray service = serviceContents(fields);
    const QString serviceFile = ApplicationEntry(fields.desktopId).servicePath();
    // Without service text the entry does not say DBusActivatable, so a service file from an
    // earlier write has to go; having none already counts as success.
    const bool serviceWritten = service.isEmpty() ? (!QFileInfo::exists(serviceFile) || QFile::remove(serviceFile))
                                                  : writeUnlessSame(serviceFile, service, QStringLiteral("bus service"));
    // The entry's write stands on the left because && would otherwise skip it after a failed
    // service file.
    return writeUnlessSame(file, contents(fields), QStringLiteral("desktop entry")) && serviceWritten;
}
