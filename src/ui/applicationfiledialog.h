// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>

/** The open dialog for applications on disk: app bundles (folders named "*.app") and desktop
 *  entry files, several at once. An app bundle is chosen like a file; any other folder is
 *  opened. Qt's own dialog, since only it lets folders be chosen among files. */
class ApplicationFileDialog final : public QFileDialog {
    Q_OBJECT

public:
    ApplicationFileDialog(QWidget *parent, const QString &folder);
    Q_DISABLE_COPY_MOVE(ApplicationFileDialog)

    /** The chosen items that are applications (StackStore::isApplication), once accepted. */
    QStringList chosenApplications() const;

public Q_SLOTS:
    void accept() override;
};
