// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/** The login item of an app bundle, as an XDG autostart entry
 *  $XDG_CONFIG_HOME/autostart/<bundle identifier>.desktop that starts the bundle's
 *  executable with --login. */
class LoginItem final {
public:
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };
    /** Starts a program detached; false when it could not be started. */
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    LoginItem(QString bundleIdentifier, QString bundlePath);
    /** The login item of the running program's own bundle. */
    static LoginItem mainApp();

    /** The entry's file; empty for an identifier that cannot name a file. */
    QString entryPath() const;
    /** Not registered when there is no entry (or the desktop is told to ignore it), enabled
     *  when it starts this bundle, not found when it starts another path (the bundle was
     *  renamed or copied). Nothing asks for approval here. */
    Status status() const;
    /** Writes the entry; throws SystemError when it cannot. */
    void registerItem() const;
    /** Removes the entry; no entry is no error. Throws SystemError when it cannot. */
    void unregisterItem() const;
    /** Opens the autostart folder in the file manager through xdg-open, started by `launch`
     *  (detached when none is given); nothing when the desktop offers no xdg-open. */
    static void openSystemSettings(const Launcher &launch = {});

private:
    QString executable() const;

    QString m_bundleIdentifier;
    QString m_bundlePath;
};
