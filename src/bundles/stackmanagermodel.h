// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/deleteconfirmation.h"
#include "bundles/managerrow.h"
#include "model/stackinfo.h"

#include <QCoro/QCoroTask>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class StackCatalog;

/** The manager window without its widgets: the rows it shows, whether it is busy and why, the
 *  deletion that awaits confirmation and the message of the last failed one. Everything it
 *  shows comes from the catalog; while the window shows, it follows running applications and
 *  the stacks on disk, so a stack that vanishes or changes there updates the list. Main thread
 *  only; the catalog must outlive it. */
class StackManagerModel final : public QObject {
    Q_OBJECT

public:
    explicit StackManagerModel(StackCatalog &catalog, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StackManagerModel)

    /** One row per listed stack, in the catalog's order. */
    QList<ManagerRow> rows() const;
    /** An edit or a deletion runs: the list takes no second one. */
    bool isBusy() const;
    /** What the busy catalog is doing; empty while it is not busy. */
    QString busyText() const;
    /** The question to ask while a deletion awaits confirmation. */
    std::optional<DeleteConfirmation> confirmation() const;
    /** The message of the last failed deletion, until it is dismissed. */
    const std::optional<QString> &errorText() const { return m_errorText; }

    /** The window shows: the list is read afresh (unless an edit or a deletion runs, which
     *  reads it when it ends), and running applications and the stacks folder are followed. */
    void shown();
    /** The window became the active one: the list is read afresh. */
    void activated();
    /** The window closed: nothing is followed until it shows again. */
    void closed();

    /** Starts the listed stack at `path`; nothing when it is not listed. */
    void open(const QString &path);
    /** Asks to confirm the deletion of the listed stack at `path`; nothing for the base app,
     *  for a stack no longer listed, or while busy. */
    void requestDelete(const QString &path);
    /** Deletes the stack that awaits confirmation; a failure becomes errorText(). */
    void confirmDelete(bool removeFromDock);
    void cancelDelete();
    void dismissError();

Q_SIGNALS:
    void rowsChanged();
    void busyChanged();
    void confirmationChanged();
    void errorTextChanged();
    /** The listed stack at `from` was renamed to `to`; its row follows before rowsChanged(). */
    void rowMoved(const QString &from, const QString &to);

private:
    QCoro::Task<> runDeletion(StackInfo info, bool removeFromDock);
    std::optional<StackInfo> listed(const QString &path) const;
    void stacksChanged();
    void busyChangedInCatalog();
    void diskChanged();
    void reloadFromDisk();
    /** The stacks folder, the folder it lies in and every listed stack. */
    void watchListedBundles();
    void setPendingDelete(std::optional<StackInfo> info);
    void setErrorText(std::optional<QString> text);

    StackCatalog &m_catalog;
    std::optional<StackInfo> m_pendingDelete;
    std::optional<QString> m_errorText;
    std::optional<QCoro::Task<>> m_deletion;
    QFileSystemWatcher m_disk;
    QTimer m_diskSettled;
    bool m_reloadWhenIdle = false;
};
