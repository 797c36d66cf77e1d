// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** The download-quarantine flag (the extended attribute user.com.apple.quarantine). */
namespace Quarantine {

struct Reading {
    enum class State { absent, present, unreadable };
    State state = State::absent;
    QByteArray bytes; // present
    int error = 0;    // unreadable
    bool operator==(const Reading &) const = default;
};

/** The attribute of the item itself, not following a symlink. */
Reading read(const QString &path);
/** Whether a downloaded item has not been opened yet (conservative: true when unsure). */
bool isPending(const Reading &reading);
/** Reads, logs an unreadable flag, then answers as above. */
bool isPending(const QString &path);
/** Removes the flag from the bundle and everything inside it; ignores every failure. */
void strip(const QString &bundle);

} // namespace Quarantine
