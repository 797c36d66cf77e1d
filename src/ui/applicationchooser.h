// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/installedapp.h"

#include <QDialog>
#include <QList>
#include <QModelIndexList>
#include <QSet>
#include <QStringList>

class ApplicationChoices;
class ApplicationFilter;
class QLineEdit;
class QListView;
class QPushButton;

/** The window for adding apps to a stack: the installed applications with a search field,
 *  several chosen at once, and "Choose File…" for an app bundle or a desktop entry file on
 *  disk. Return adds what is selected, or the one app the search left; Escape cancels. */
class ApplicationChooser final : public QDialog {
    Q_OBJECT

public:
    /** `inStack` holds the desktop ids of the stack's apps: they are shown, not offered.
     *  `fileFolder` is where "Choose File…" starts. */
    ApplicationChooser(QList<InstalledApp> apps, const QSet<QString> &inStack, const QString &fileFolder,
                       QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ApplicationChooser)

    /** Once accepted: the desktop ids chosen in the list, in its order, then the files chosen
     *  on disk; each in a form StackStore::add takes. */
    QStringList chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /** The selected rows (of the filter), in the list's order. */
    QModelIndexList selectedRows() const;
    /** The rows (of the filter) that Add would add: the selection, else the one row left. */
    QModelIndexList rowsToAdd() const;
    void add();
    void chooseFile();
    void finish(const QStringList &files);
    void updateAddButton();

    ApplicationChoices *m_choices;
    ApplicationFilter *m_filter;
    QString m_fileFolder;
    QLineEdit *m_search;
    QListView *m_list;
    QPushButton *m_chooseFile;
    QPushButton *m_add;
    QStringList m_chosen;
};
