// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/addappsdialog.h"

#include "model/stackstore.h"
#include "platform/folders.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace AddAppsDialog {

QString startFolder()
{
    for (const QString &folder : {Folders::systemApplications(), Folders::userApplications()}) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void open(std::function<void(std::optional<QStringList>)> done)
{
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("Choose applications to add to the stack"), startFolder());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // An application is a folder here, and only Qt's own dialog lets several folders be chosen.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    for (auto *view : dialog->findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        if (result != QDialog::Accepted) {
            done(std::nullopt);
            return;
        }
        QStringList chosen;
        for (const QString &path : dialog->selectedFiles()) {
            if (StackStore::isApplication(path))
                chosen.append(path);
        }
        done(chosen);
    });
    dialog->open();
}

} // namespace AddAppsDialog
