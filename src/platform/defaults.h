// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

/** A user-defaults domain: one property-list file per domain in
 *  $XDG_CONFIG_HOME/umbel/preferences/<domain>.plist, shared by every process. Writes are
 *  read-modify-write under a lock on "<file>.lock" and land by atomic rename; reads reload
 *  the file when it changed. An invalid domain name reads as empty and skips writes.
 *  Instances are cheap and thread-safe. */
class Defaults final {
public:
    explicit Defaults(const QString &domain);
    ~Defaults();
    Defaults(const Defaults &) = delete;
    Defaults &operator=(const Defaults &) = delete;

    /** Letters, digits, '.', '-' and '_' only, not empty, not starting with '.'. */
    static bool isValidDomain(const QString &domain);
    /** True when a file is stored for that domain. */
    static bool domainExists(const QString &domain);
    /** The file that stores the domain; empty for an invalid name. */
    static QString fileFor(const QString &domain);
    /** The process-wide layer under every domain's stored values. */
    static void registerDefaults(const QVariantMap &values);
    /** Forgets registered defaults (tests). */
    static void resetRegisteredForTesting();

    QString domain() const;
    bool isValid() const;
    /** The stored value, else the registered one, else an invalid QVariant. */
    QVariant value(const QString &key) const;
    /** True when value() finds something, a registered default included. */
    bool contains(const QString &key) const;
    /** A text, or a number as text; empty otherwise. */
    QString string(const QString &key) const;
    /** A Boolean, a non-zero number, or a text such as "YES", "true" or "1"; false otherwise. */
    bool boolean(const QString &key) const;
    /** A number (truncated), a Boolean as 0 or 1, or a text holding a whole number; 0 otherwise. */
    qint64 integer(const QString &key) const;
    /** The stored values only. */
    QVariantMap dictionary() const;
    /** Writes at once; an invalid QVariant removes the key. False when the write failed or
     *  the value has a type property lists lack (logged). */
    bool setValue(const QString &key, const QVariant &value);
    /** Replaces the key's stored value (an invalid QVariant when it has none) with what
     *  `change` makes of it, in one step under the domain's lock, so that no other writer's
     *  change comes in between. `change` answers nothing to leave the value as it is, an
     *  invalid QVariant to remove it; it must not use this instance. False, without calling
     *  `change`, when the file cannot be read or holds no property list, whose values are then
     *  unknown; false too when the write failed (logged). */
    bool update(const QString &key, const std::function<std::optional<QVariant>(const QVariant &stored)> &change);
    /** Removes the key at once; false when the write failed (logged). */
    bool remove(const QString &key);
    /** Rereads the file so that other processes' writes show; false for an invalid domain or
     *  an unreadable file. */
    bool synchronize();

private:
    struct State;
    std::unique_ptr<State> d;
};
