// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

/** The applications of an ApplicationChoices model that a search finds, in its order. */
class ApplicationFilter final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ApplicationFilter(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ApplicationFilter)

    /** What the user typed; an empty or blank search finds every app. */
    void setSearch(const QString &search);
    QString search() const { return m_search; }
    /** Every word of the search appears, ignoring case, in one of the fields (name, generic
     *  name, id, keywords), not necessarily the same one. */
    static bool matches(const QStringList &fields, const QString &search);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_search;
};
