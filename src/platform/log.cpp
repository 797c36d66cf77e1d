// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/log.h"

#include "platform/folders.h"
#include "platform/printabletext.h"
#include "platform/systemlog.h"

namespace Log {

void note(const QString &message)
{
    SystemLog::note(message);
}

QString path(const QString &path)
{
    const QString home = Folders::home();
    if (path == home)
        return QStringLiteral("~");
    // The slash check keeps /home/anna/x from being shortened when home is /home/ann. Its index is
    // in range because a path equal to home has already returned.
    if (path.startsWith(home) && path.at(home.size()) == u'/')
        return QLatin1Char('~') + PrintableText::escaped(path.mid(home.size()));
    return PrintableText::escaped(path);
}

} // namespace Log
