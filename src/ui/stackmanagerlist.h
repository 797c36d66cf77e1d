// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/managerrow.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

class ManagerRowView;

/** The manager's scrolling list of stacks, inset on a rounded sheet with hairlines between
 *  the rows. Rows are kept by path and updated in place, so the keyboard focus and the
 *  scroll position survive a reload; rows that went are deleted once their events are done. */
class StackManagerList final : public QScrollArea {
    Q_OBJECT

public:
    explicit StackManagerList(QWidget *parent);

    /** Shows these rows in this order. */
    void setRows(const QList<ManagerRow> &rows);
    /** The row shown for `from` stands for `to` from now on: a renamed stack keeps its row,
     *  and with it the keyboard focus, when the rows come back under the new path. */
    void moveRow(const QString &from, const QString &to);
    /** The rows' buttons in the order Tab visits them. */
    QList<QWidget *> buttons() const;

Q_SIGNALS:
    void launchClicked(const QString &path);
    void editClicked(const QString &path);
    void deleteClicked(const QString &path);

private:
    class Sheet;

    ManagerRowView *rowFor(const ManagerRow &row);
    void focusChanged(QWidget *now);

    Sheet *m_sheet;
    QList<ManagerRowView *> m_rows;
    QHash<QString, ManagerRowView *> m_byPath;
};
