// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/addappsdialog.h"

#include "model/installedapps.h"
#include "platform/folders.h"
#include "ui/applicationchooser.h"

#include <QDir>
#include <QFileInfo>

namespace AddAppsDialog {

// Shows the application chooser without blocking and hands its outcome to a callback. The chooser
// starts in the first application folder that is a directory, else in the home folder.
QString startFolder()
{
    for (const QString &folder : {Folders::systemApplications(), Folders::userApplications()}) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void open(const QSet<QString> &inStack, std::function<void(std::optional<QStringList>)> done)
{
    auto *chooser = new ApplicationChooser(InstalledApps::list(), inStack, startFolder());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The chooser is sender and context at once, so the connection, with `done` in it, lasts until
    // the dialog deletes itself.
    QObject::connect(chooser, &QDialog::finished, chooser, [chooser, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? std::optional(chooser->chosen()) : std::nullopt);
    });
    chooser->open();
}

} // namespace AddAppsDialog
