// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loginrecords.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <utmpx.h>

namespace {
// The records are read through one process-wide cursor.
QMutex cursor;
} // namespace

std::optional<qint64> LoginRecords::latestLogin(const QStringList &lines, const QString &file)
{
    // Held until return: the file name set by utmpxname() is process-wide too, so the switch, scan
    // and reset must not interleave with another call.
    const QMutexLocker lock(&cursor);
    if (!file.isEmpty() && utmpxname(file.toLocal8Bit().constData()) != 0)
        return std::nullopt;
    std::optional<qint64> latest;
    setutxent();
    while (const utmpx *record = getutxent()) {
        if (record->ut_type != USER_PROCESS)
            continue;
        // ut_line has no terminating zero when the name fills it, hence the bounded length.
        const QString line = QString::fromLocal8Bit(record->ut_line, qsizetype(strnlen(record->ut_line, sizeof record->ut_line)));
        if (!lines.contains(line))
            continue;
        const qint64 time = record->ut_tv.tv_sec;
        if (!latest || time > *latest)
            latest = time;
    }
    endutxent();
    // Otherwise a later call with an empty file would read this one.
    if (!file.isEmpty())
        utmpxname(_PATH_UTMPX);
    return latest;
}
