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

#include <QDir>

namespace {
// An entry is a few lines; a larger file there is not ours to compare.
constexpr qint64 entryLimit = 1 << 20;
} // namespace

ApplicationEntry::ApplicationEntry(QString desktopId)
    : m_desktopId(std::move(desktopId))
{
}

QString ApplicationEntry::path() const
{
    if (!Defaults::isValidDomain(m_desktopId))
        return {};
    return Paths::join(Folders::applicationSupport(), QStringLiteral("applications/") + m_desktopId + QStringLiteral(".desktop"));
}

QByteArray ApplicationEntry::contents(const Fields &fields)
{
    using DesktopEntryFormat::escapedValue;
    const QString exec = DesktopEntryFormat::quotedArgument(fields.executable) + QStringLiteral(" %U");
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
    return text.toUtf8();
}

bool ApplicationEntry::write(const Fields &fields)
{
    const QString file = ApplicationEntry(fields.desktopId).path();
    if (file.isEmpty())
        return false;
    const QByteArray wanted = contents(fields);
    const BoundedFile::Reading current = BoundedFile::read(file, entryLimit);
    if (!current.error && current.data == wanted)
        return true;
    try {
        QDir().mkpath(Paths::parent(file));
        FileContents::replace(file, wanted);
        return true;
    } catch (const Error &error) {
        Log::note(QStringLiteral("desktop entry not written: ") + Log::path(file) + QStringLiteral(": ")
                  + error.description());
        return false;
    }
}
