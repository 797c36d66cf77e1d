// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processstatus.h"

#include "platform/uniquefd.h"

#include <QByteArrayView>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

/** The number after the first tab or blanks of a field's value; -1 when there is none. */
qint64 firstNumber(QByteArrayView value)
{
    value = value.trimmed();
    qsizetype end = 0;
    while (end < value.size() && value[end] >= '0' && value[end] <= '9')
        ++end;
    bool ok = false;
    const qint64 number = value.first(end).toLongLong(&ok);
    return ok ? number : -1;
}

} // namespace

ProcessStatus ProcessStatus::read(const QString &procRoot, qint64 pid)
{
    const QByteArray file = QFile::encodeName(procRoot) + '/' + QByteArray::number(pid) + "/status";
    const UniqueFd fd(::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid())
        return {};
    // The fields needed come in the first few hundred bytes; the rest is not worth reading.
    char text[2048];
    qsizetype length = 0;
    while (length < qsizetype(sizeof text)) {
        const ssize_t got = ::read(fd.get(), text + length, sizeof text - size_t(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += got;
    }
    return parse(text, length);
}

ProcessStatus ProcessStatus::parse(const char *text, qsizetype length)
{
    ProcessStatus status;
    bool stateSeen = false;
    bool alive = false;
    QByteArrayView rest(text, length);
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArrayView key = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (key == "State") {
            stateSeen = !value.isEmpty();
            alive = stateSeen && value.front() != 'Z' && value.front() != 'X' && value.front() != 'x';
        } else if (key == "PPid") {
            status.parentPid = qMax<qint64>(0, firstNumber(value));
        } else if (key == "Uid") {
            status.realUser = firstNumber(value);
            // The fields after it say nothing a scan needs.
            break;
        }
    }
    status.exited = !alive;
    return status;
}
