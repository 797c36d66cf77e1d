// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackidentity.h"

#include "platform/folders.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Reads a stack's name and colour out of Info.plist values, tells the program's own bundles apart
// by folder and identifier, and turns names into slugs and colour text into a QColor. The lookups
// go by the stored type, so a number under a text key counts as absent and is not converted.
QString textValue(const QVariantMap &info, const QString &key)
{
    const auto it = info.constFind(key);
    if (it == info.constEnd() || it->typeId() != QMetaType::QString)
        return {};
    return it->toString();
}

bool hasText(const QVariantMap &info, const QString &key)
{
    // Tells an empty text from a missing one, which textValue() alone cannot: a recorded empty
    // name stays empty and does not fall back to the default.
    const auto it = info.constFind(key);
    return it != info.constEnd() && it->typeId() == QMetaType::QString;
}

QString withoutDiacritics(const QString &text)
{
    // Form D splits "é" into "e" and a combining accent, and the loop drops the accent. Letters
    // that have no such decomposition, like "ø", pass through unchanged.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result.normalized(QString::NormalizationForm_C);
}

} // namespace

StackIdentity StackIdentity::fromInfo(const QVariantMap &info)
{
    return {nameIn(info), hasText(info, colorKey) ? textValue(info, colorKey) : defaultColor};
}

QString StackIdentity::nameIn(const QVariantMap &info)
{
    for (const QString &key : {nameKey, QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName")}) {
        if (hasText(info, key))
            return textValue(info, key);
    }
    return defaultName;
}

bool StackIdentity::hasStackIdentifier(const QString &identifier)
{
    return identifier.startsWith(identifierPrefix);
}

QString StackIdentity::stacksFolder()
{
    return Paths::join(Folders::userApplications(), QStringLiteral("Umbels"));
}

bool StackIdentity::isClone(const QString &bundle)
{
    return Paths::parent(Paths::canonical(bundle)) == Paths::canonical(stacksFolder());
}

QStringList StackIdentity::installedBaseApps()
{
    QStringList found;
    for (const QString &folder : {Folders::systemApplications(), Folders::userApplications()}) {
        const QString candidate = Paths::join(folder, QStringLiteral("Umbel.app"));
        if (QFileInfo::exists(candidate))
            found.append(candidate);
    }
    return found;
}

QString StackIdentity::slug(const QString &name)
{
    const QString folded = withoutDiacritics(name).toLower();
    QString slug;
    for (const QChar c : folded) {
        // "Café 2" arrives as "cafe 2" and leaves as "cafe2"; spaces, punctuation and non-ASCII
        // letters are dropped.
        if (c.unicode() <= 127 && c.isLetterOrNumber())
            slug.append(c);
    }
    if (!slug.isEmpty())
        return slug;
    // The original name is hashed, not the emptied slug, so different names in a non-Latin script
    // still get different slugs in practice, and the same name gets the same one each time.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("x") + QString::fromLatin1(digest.toHex().left(8));
}

std::optional<QColor> colorFromHex(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    QString hex = text.mid(start, end - start);
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    // The length is checked while a '+' still counts, so "+12345" passes and is read as 0x012345.
    if (hex.size() != 6)
        return std::nullopt;
    // An unsigned parse that, like the platform's, takes a leading '+' sign.
    QStringView digits(hex);
    if (digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0 || c.unicode() > 127)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    // Six digits fill at most 24 bits, one byte per channel: "5C6AF9" gives 92, 106 and 249.
    return QColor::fromRgb(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}
