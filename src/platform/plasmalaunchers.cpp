// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plasmalaunchers.h"

#include "platform/applicationentry.h"
#include "platform/boundedfile.h"
#include "platform/error.h"
#include "platform/fileuri.h"
#include "platform/filecontents.h"
#include "platform/paths.h"
#include "platform/plasmaappletsrc.h"
#include "platform/toolerror.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The tool name that goes into each ToolError thrown here.
const QString plasma = QStringLiteral("KDE Plasma");
// The file holds every panel and widget of the desktop; a few hundred kilobytes at most.
constexpr qint64 fileLimit = 16 << 20;
// Plasma runs the script on its own main thread, among its other work.
constexpr int scriptTimeoutMs = 3000;

// The form that pinning writes; script() puts it first in its list for that reason.
QString applicationsLauncher(const QString &desktopId)
{
    return QStringLiteral("applications:") + desktopId + QStringLiteral(".desktop");
}

/** The id of the user's own entry that the launcher names; empty for any other. */
QString ownDesktopId(const QString &launcher)
{
    static const QRegularExpression byId(QStringLiteral("^applications:(.+)\\.desktop$"));
    // For "applications:org.example.App.desktop" the capture is "org.example.App". This form
    // carries no path to compare, so it is enough that ApplicationEntry finds a path for the id.
    if (const auto match = byId.match(launcher); match.hasMatch())
        return ApplicationEntry(match.captured(1)).path().isEmpty() ? QString() : match.captured(1);
    const QString path = FileUri::localPath(launcher);
    // A launcher that names no local file has an empty path here and is turned away by the suffix
    // test.
    if (!path.endsWith(QLatin1String(".desktop")))
        return {};
    const QString id = Paths::baseName(path);
    const QString own = ApplicationEntry(id).path();
    // A file launcher counts only when it points at the very file that ApplicationEntry gives for
    // the id, not at a namesake elsewhere.
    return !own.isEmpty() && Paths::standardized(own) == Paths::standardized(path) ? id : QString();
}

// Blocks the calling thread until Plasma replies or the timeout of 3000 ms runs out, and throws
// unless a normal reply arrives.
void evaluate(const QString &script)
{
    // script() answers an empty string for an id it rejects. Turning that into an error here
    // spares pin() and unpin() the check.
    if (script.isEmpty())
        throw ToolError(plasma, QStringLiteral("the stack's desktop id is not one of ours"));
    QDBusMessage message = QDBusMessage::createMethodCall(DesktopDocks::busName(DesktopDocks::Dock::plasma),
                                                          QStringLiteral("/PlasmaShell"),
                                                          QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    message.setArguments({script});
    // If Plasma has quit since the caller's isRunning() check, the call fails instead of starting
    // it through the bus.
    message.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, scriptTimeoutMs);
    // A timeout also arrives as an error message, so this one test covers both a refusal and
    // silence.
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw ToolError(plasma, reply.errorMessage().isEmpty() ? QStringLiteral("it did not answer") : reply.errorMessage());
}

} // namespace

QStringList PlasmaLaunchers::pinned() const
{
    const BoundedFile::Reading file = BoundedFile::read(PlasmaAppletsRc::path(), fileLimit);
    QStringList ids;
    // An unreadable file reads as nothing pinned; unpin(), which has to change the file, is
    // stricter about it.
    if (file.error)
        return ids;
    for (const QString &launcher : PlasmaAppletsRc::launchers(file.data)) {
        const QString id = ownDesktopId(launcher);
        // An entry may be listed by id and by file URI, or in several task managers; all of these
        // come down to one id, which is kept once.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void PlasmaLaunchers::pin(const QString &desktopId) const
{
    if (!DesktopDocks::isRunning(DesktopDocks::Dock::plasma))
        throw ToolError(plasma, QStringLiteral("it is not running"));
    evaluate(script(desktopId, true));
}

void PlasmaLaunchers::unpin(const QString &desktopId) const
{
    if (DesktopDocks::isRunning(DesktopDocks::Dock::plasma)) {
        evaluate(script(desktopId, false));
        return;
    }
    const QString file = PlasmaAppletsRc::path();
    const BoundedFile::Reading reading = BoundedFile::read(file, fileLimit);
    // No file means no launchers, so there is nothing to unpin. With any other error the launcher
    // may still be there, which is why the next check throws.
    if (reading.error == ENOENT)
        return;
    if (reading.error)
        throw ToolError(plasma, QStringLiteral("its configuration cannot be read"));
    // The predicate goes through ownDesktopId(), so both spellings of the entry are dropped and
    // launchers of other entries stay.
    const QByteArray edited = PlasmaAppletsRc::withoutLaunchers(
        reading.data, [&](const QString &launcher) { return ownDesktopId(launcher) == desktopId; });
    // Nothing was dropped when the bytes are equal, and the file is then left untouched.
    if (edited == reading.data)
        return;
    try {
        FileContents::replace(file, edited);
    } catch (const Error &error) {
        throw ToolError(plasma, error.description());
    }
}

QString PlasmaLaunchers::script(const QString &desktopId, bool pin)
{
    // Only the characters of a desktop id reach the script, and then as a quoted string.
    static const QRegularExpression desktopIdCharacters(QStringLiteral("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)+$"));
    const QString entry = ApplicationEntry(desktopId).path();
    // The pattern asks for at least one dot: "org.example.App" passes, while "App" and
    // "org.my-app" do not.
    if (!desktopIdCharacters.match(desktopId).hasMatch() || entry.isEmpty())
        return {};
    // A compact JSON array is also a valid script literal, quotes and escapes included. The order
    // matters: the script recognises either form as ours but writes only ours[0], the
    // "applications:" one.
    QString ours = QString::fromUtf8(
        QJsonDocument(QJsonArray{applicationsLauncher(desktopId), QUrl::fromLocalFile(entry).toString(QUrl::FullyEncoded)})
            .toJson(QJsonDocument::Compact));
    // JSON lets these two through unescaped; older script engines end a line at them.
    ours.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // Pinning does nothing if any task manager already has the entry; otherwise it appends to the
    // first one found, panels before desktops. Unpinning rewrites only the widgets whose list got
    // shorter. launchersOf() also selects the "General" group, so it has to run on a widget before
    // writeConfig() does. Both values go into a single arg() call: with chained calls, the "%20"
    // of an encoded path in the first value could be taken for a place marker by the second.
    return QStringLiteral(R"(var ours = %1;
var pin = %2;
var taskManagers = [];
var containments = panels().concat(desktops());
for (var c = 0; c < containments.length; ++c) {
    var widgets = containments[c].widgets();
    for (var w = 0; w < widgets.length; ++w) {
        if (widgets[w].type == "org.kde.plasma.taskmanager" || widgets[w].type == "org.kde.plasma.icontasks")
            taskManagers.push(widgets[w]);
    }
}
function launchersOf(widget) {
    widget.currentConfigGroup = ["General"];
    var launchers = widget.readConfig("launchers", []);
    if (typeof launchers == "string")
        launchers = launchers.length ? launchers.split(",") : [];
    return launchers;
}
function isOurs(launcher) { return ours.indexOf(launcher) >= 0; }
var pinned = taskManagers.some(function (widget) { return launchersOf(widget).some(isOurs); });
if (pin && !pinned && taskManagers.length == 0)
    throw new Error("no task manager to pin to");
if (pin && !pinned)
    taskManagers[0].writeConfig("launchers", launchersOf(taskManagers[0]).concat([ours[0]]));
if (!pin) {
    taskManagers.forEach(function (widget) {
        var launchers = launchersOf(widget);
        var kept = launchers.filter(function (launcher) { return !isOurs(launcher); });
        if (kept.length != launchers.length)
            widget.writeConfig("launchers", kept);
    });
}
)")
        .arg(ours, pin ? QStringLiteral("true") : QStringLiteral("false"));
}
