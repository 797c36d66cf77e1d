// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/welcomesampleapps.h"

#include "platform/desktopapps.h"

#include <initializer_list>

namespace {

// Desktop ids as the distributions, Flatpak and Snap install them.
const std::initializer_list<const char *> browsers = {
    "firefox-esr.desktop", "firefox.desktop", "org.mozilla.firefox.desktop", "firefox_firefox.desktop",
    "chromium.desktop", "org.gnome.Epiphany.desktop", "org.kde.falkon.desktop",
};
const std::initializer_list<const char *> mailPrograms = {
    "thunderbird.desktop", "org.mozilla.Thunderbird.desktop", "org.gnome.Evolution.desktop",
    "org.kde.kmail2.desktop", "org.gnome.Geary.desktop",
};
const std::initializer_list<const char *> notes = {
    "org.gnome.TextEditor.desktop", "org.gnome.gedit.desktop", "org.kde.kate.desktop",
    "org.xfce.mousepad.desktop", "org.gnome.Notes.desktop", "org.kde.kwrite.desktop",
};

// Stops at the first id whose lookup gives a path, so the order within a list is its preference:
// with Evolution and Geary both installed, Evolution is taken. The result is empty when no id is
// found.
QString firstInstalled(const std::initializer_list<const char *> &ids)
{
    for (const char *id : ids) {
        const QString path = DesktopApps::find(QString::fromLatin1(id));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace

namespace WelcomeSampleApps {

QStringList paths()
{
    QStringList found;
    // A kind with nothing installed is left out, not padded, so a position in the result does not
    // tell the kind. Without a browser the mail program comes first, and WelcomeWindow uses the
    // first icon as the dropped app.
    for (const auto &ids : {browsers, mailPrograms, notes}) {
        const QString path = firstInstalled(ids);
        if (!path.isEmpty())
            found.append(path);
    }
    return found;
}

} // namespace WelcomeSampleApps
