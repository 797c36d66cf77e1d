// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryidentity.h"

#include "platform/boundedfile.h"
#include "platform/desktopentryformat.h"
#include "platform/paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

/** Programs that run what their arguments name, so that their process says nothing about
 *  which application it is ("python3", "perl5.36" and the like included). */
bool isInterpreter(const QString &program)
{
    static const QRegularExpression interpreters(QStringLiteral(
        "^(?:(?:ba|da|z|k|c|tc|fi|a)?sh|busybox|env|nohup|sudo|pkexec|flatpak|snap|xdg-open|gio|"
        "python|perl|ruby|node|nodejs|java|gjs|lua|luajit|php|tclsh|wish|mono|dotnet|wine|wine64|"
        "qml|qmlscene|electron)[0-9.]*$"));
    return interpreters.match(Paths::lastComponent(program)).hasMatch();
}

/** A text the kernel starts through the interpreter its first line names. */
bool isScript(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

} // namespace

DesktopEntryIdentity DesktopEntryIdentity::read(const QString &path, const QString &desktopId)
{
    static const QLatin1String suffix(".desktop");
    DesktopEntryIdentity identity;
    identity.desktopId = desktopId.endsWith(suffix) ? desktopId.chopped(suffix.size()) : desktopId;
    identity.path = Paths::canonical(path);

    // Any file may sit where an entry was: a FIFO must not hold the scan, nor a huge file.
    const BoundedFile::Reading entry = BoundedFile::read(identity.path, 1 << 20);
    if (entry.error != 0)
        return identity;
    const auto keys = DesktopEntryFormat::keys(entry.data);
    QString program = keys.value(QStringLiteral("TryExec"));
    if (program.isEmpty())
        program = DesktopEntryFormat::execArguments(keys.value(QStringLiteral("Exec"))).value(0);
    if (program.isEmpty() || isInterpreter(program))
        return identity;
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return identity;
    // The kernel reports a process's program with every link resolved; a link may also lead
    // from a plain name to an interpreter (/usr/bin/x-terminal-emulator and the like).
    const QString resolved = Paths::canonical(found);
    if (!isInterpreter(resolved) && !isScript(resolved))
        identity.executable = resolved;
    return identity;
}
