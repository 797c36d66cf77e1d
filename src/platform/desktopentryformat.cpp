// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryformat.h"

namespace DesktopEntryFormat {

// Goes over the text once, so a backslash added for one character is never escaped again.
QString escapedValue(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else
            result += c;
    }
    // Readers trim the blanks after '=', so a leading space has to be written as \s; trimming then
    // stops at the backslash.
    return result.startsWith(u' ') ? QStringLiteral("\\s") + result.sliced(1) : result;
}

QString unescapedValue(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        // Taking both characters at once keeps an escaped backslash followed by n from turning
        // into a line break.
        const QChar next = text[++i];
        result += next == u's' ? QChar(u' ')
            : next == u'n'     ? QChar(u'\n')
            : next == u't'     ? QChar(u'\t')
            : next == u'r'     ? QChar(u'\r')
                               : next;
    }
    return result;
}

// For example, a$b 5% becomes "a\$b 5%%", which execArguments() turns back into a$b 5%.
QString quotedArgument(const QString &argument)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            result += u'\\';
        result += c;
        if (c == u'%')
            result += u'%';
    }
    return result + u'"';
}

QHash<QString, QString> keys(const QByteArray &contents, const QString &group)
{
    const QString header = u'[' + group + u']';
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            // Any other header ends the group; a repeated one resumes it.
            inGroup = line == header;
            continue;
        }
        // Skips lines without '=' and those with nothing before it.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed();
        // Trimmed before unescaping, so that a space written as \s survives.
        if (!keys.contains(key))
            keys.insert(key, unescapedValue(line.sliced(equals + 1).trimmed()));
    }
    return keys;
}

// Expects a value whose key-file escapes are already undone, as keys() returns it.
QStringList execArguments(const QString &execValue)
{
    QStringList arguments;
    QString current;
    // Tells an empty quoted argument, which is kept, from a mere run of blanks, which adds none.
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue[i];
        // Outside quotes a backslash is an ordinary character.
        if (quoted && c == u'\\' && i + 1 < execValue.size()) {
            current += execValue[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else if (c == u'%' && i + 1 < execValue.size()) {
            // "%%" is a percent sign; any other field code stands for nothing we pass.
            if (execValue[++i] == u'%') {
                // Other codes leave `started` alone: app %f gives just app, while --x=%f gives
                // --x=.
                current += u'%';
                started = true;
            }
        } else {
            current += c;
            started = true;
        }
    }
    // No blank follows the last argument, so it is added here, even if its quote was never closed.
    if (started)
        arguments.append(current);
    return arguments;
}

} // namespace DesktopEntryFormat
