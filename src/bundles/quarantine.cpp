// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/quarantine.h"

#include "platform/extendedattributes.h"
#include "platform/log.h"

#include <QDirIterator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

namespace {

constexpr const char *attribute = "user.com.apple.quarantine";
// Set by the system once the user has opened the downloaded item.
constexpr quint32 openedFlag = 0x0040;

// The first field of the value as a 32-bit hexadecimal number; nothing when it is anything else
// (toUInt alone would also take a sign, spaces or a "0x" prefix).
std::optional<quint32> flags(const QString &value)
{
    const QString field = value.section(QLatin1Char(';'), 0, 0);
    const auto isHexDigit = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    if (field.isEmpty() || !std::all_of(field.begin(), field.end(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const quint32 number = field.toUInt(&ok, 16);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

namespace Quarantine {

Reading read(const QString &path)
{
    Reading reading;
    const int error = ExtendedAttributes::get(path, attribute, &reading.bytes);
    if (error == 0)
        reading.state = Reading::State::present;
    else if (error != ENODATA)
        reading = Reading{Reading::State::unreadable, {}, error};
    return reading;
}

bool isPending(const Reading &reading)
{
    switch (reading.state) {
    case Reading::State::absent:
        return false;
    case Reading::State::unreadable:
        return true;
    case Reading::State::present:
        break;
    }
    if (!reading.bytes.isValidUtf8())
        return true;
    const std::optional<quint32> value = flags(QString::fromUtf8(reading.bytes));
    return !value || !(*value & openedFlag);
}

bool isPending(const QString &path)
{
    const Reading reading = read(path);
    if (reading.state == Reading::State::unreadable)
        Log::note(QStringLiteral("quarantine of ") + Log::path(path) + QStringLiteral(" can't be read (errno ")
                  + QString::number(reading.error) + QStringLiteral("); treated as not opened yet"));
    return isPending(reading);
}

void strip(const QString &bundle)
{
    ExtendedAttributes::remove(bundle, attribute);
    // Without FollowSymlinks the walk stays inside the bundle; System lists the links themselves.
    QDirIterator items(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext())
        ExtendedAttributes::remove(items.next(), attribute);
}

} // namespace Quarantine
