// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/applicationfiledialog.h"

#include "model/stackstore.h"
#include "platform/applicationbundle.h"

#include <QFileInfo>

#include <algorithm>

ApplicationFileDialog::ApplicationFileDialog(QWidget *parent, const QString &folder)
    : QFileDialog(parent, tr("Choose applications to add to the stack"), folder)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    // Folders are always listed; the filter keeps other files out of the way.
    setNameFilter(tr("Applications (*.app *.desktop)"));
    setLabelText(QFileDialog::Accept, tr("Add"));
}

QStringList ApplicationFileDialog::chosenApplications() const
{
    QStringList chosen;
    for (const QString &path : selectedFiles()) {
        if (StackStore::isApplication(path))
            chosen.append(path);
    }
    return chosen;
}

void ApplicationFileDialog::accept()
{
    const QStringList files = selectedFiles();
    const bool opensAFolder = std::any_of(files.cbegin(), files.cend(), [](const QString &path) {
        return QFileInfo(path).isDir() && !ApplicationBundle::isApplication(path);
    });
    // Qt's dialog opens every folder, an app bundle too; a bundle is chosen here instead.
    if (files.isEmpty() || opensAFolder)
        QFileDialog::accept();
    else
        QDialog::accept();
}
