// SPDX-License-Identifier: GPL-3.0-or-later
// The autostart entry of a stack lies in the user's autostart folder, where desktops and
// their settings rewrite it. LoginItem reads it with DesktopEntryFormat::keys() and takes the
// program from its Exec value with execArguments(). Installed applications' entries are read
// with DesktopAppInfo::parse().
#include "platform/desktopappinfo.h"
#include "platform/desktopentryformat.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QString &value : DesktopEntryFormat::keys(bytes))
        DesktopEntryFormat::execArguments(value);
    DesktopAppInfo::parse(bytes);

    // The same bytes as a path: quoted and escaped as the autostart entry's Exec line holds
    // it, it reads back as that one argument, whatever characters it holds.
    const QString argument = QString::fromUtf8(bytes);
    const QString exec = DesktopEntryFormat::quotedArgument(argument) + QStringLiteral(" --login");
    const QByteArray entry = "[Desktop Entry]\nExec=" + DesktopEntryFormat::escapedValue(exec).toUtf8() + '\n';
    const QStringList arguments = DesktopEntryFormat::execArguments(DesktopEntryFormat::keys(entry).value(QStringLiteral("Exec")));
    if (arguments != QStringList{argument, QStringLiteral("--login")})
        std::abort();
    return 0;
}
