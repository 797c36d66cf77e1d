// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

#include <sys/un.h>

/** Where the running process of a bundle listens for later starts of it: a socket and the
 *  lock that makes one process its owner, named after the bundle's canonical path, in a
 *  folder only this user can enter. The folder is "$XDG_RUNTIME_DIR/umbel"; when that
 *  variable is unset or names no folder of this user closed to others' writes,
 *  "$TMPDIR/umbel-<uid>" (TMPDIR defaulting to /tmp). Both the listening and the forwarding
 *  side take the names from here. */
struct InstanceEndpoint {
    QString folder;
    QString socketPath;
    QString lockPath;

    /** The endpoint, its folder made (0700) when missing; nothing when the folder is not a
     *  real folder of this user closed to everyone else, or the socket's path would not fit
     *  an address (logged). */
    static std::optional<InstanceEndpoint> prepare(const QString &bundlePath);
    /** The same without making anything: nothing when the folder is missing (quietly) or
     *  fails the same checks (logged). */
    static std::optional<InstanceEndpoint> find(const QString &bundlePath);

    /** The socket's address for bind(2) and connect(2). */
    sockaddr_un socketAddress() const;

    bool operator==(const InstanceEndpoint &) const = default;
};
