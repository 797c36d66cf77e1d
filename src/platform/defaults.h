// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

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
    /** The file that stores the domain. */
    static QString fileFor(const QString &domain);
    /** The process-wide layer under every domain's stored values. */
    static void registerDefaults(const QVariantMap &values);
    /** Forgets registered defaults (tests). */
    static void resetRegisteredForTesting();

    QString domain() const;
    bool isValid() const;
    /** The stored value, else the registered one, else an invalid QVariant. */
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    QString string(const QString &key) const;
    bool boolean(const QString &key) const;
    qint64 integer(const QString &key) const;
    /** The stored values only. */
    QVariantMap dictionary() const;
    /** Writes at once; false when the write failed (logged). */
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    /** Drops the cache so the next read sees other processes' writes. */
    bool synchronize();

private:
    struct State;
    std::unique_ptr<State> d;
};
