// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printabletext.h"

#include <QList>
#include <QStringView>

namespace PrintableText {
namespace {

bool isHidden(char32_t c)
{
    // Decided by Unicode category: U+202E and U+200B are Other_Format, while an ordinary space is
    // Separator_Space and stays.
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString escaped(const QString &text, bool keepLineBreaks)
{
    QString result;
    result.reserve(text.size());
    // Whole code points, not UTF-16 units: a hidden character above U+FFFF would otherwise arrive
    // as two surrogates, whose category is not among the hidden ones.
    for (const uint ucs4 : QStringView(text).toUcs4()) {
        const char32_t c = ucs4;
        if (!isHidden(c) || (keepLineBreaks && c == U'\n')) {
            result.append(QString::fromUcs4(&c, 1));
            continue;
        }
        switch (c) {
        case U'\n':
            result.append(QStringLiteral("\\n"));
            break;
        case U'\t':
            result.append(QStringLiteral("\\t"));
            break;
        case U'\r':
            result.append(QStringLiteral("\\r"));
            break;
        default:
            result.append(QStringLiteral("\\u{") + QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0')
                          + QLatin1Char('}'));
        }
    }
    return result;
}

QString visible(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const uint ucs4 : QStringView(text).toUcs4()) {
        const char32_t c = ucs4;
        // Line breaks and tabs go as well, so "a", U+200B, "b" gives the same result as "ab".
        if (!isHidden(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

} // namespace PrintableText
