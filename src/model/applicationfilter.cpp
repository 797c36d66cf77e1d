// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/applicationfilter.h"

#include "model/applicationchoices.h"

#include <algorithm>

// Narrows the source model to the rows that match the typed words: setSearch() stores the text and
// has the rows judged again, and filterAcceptsRow() passes each row's searchRole texts to
// matches().
ApplicationFilter::ApplicationFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void ApplicationFilter::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    invalidateRowsFilter();
}

bool ApplicationFilter::matches(const QStringList &fields, const QString &search)
{
    // "  text  edit " gives the words "text" and "edit". A blank search gives no words, and all_of
    // over nothing is true, so every row stays.
    const QStringList words = search.simplified().split(u' ', Qt::SkipEmptyParts);
    return std::all_of(words.cbegin(), words.cend(), [&fields](const QString &word) {
        return std::any_of(fields.cbegin(), fields.cend(),
                           [&word](const QString &field) { return field.contains(word, Qt::CaseInsensitive); });
    });
}

bool ApplicationFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return matches(index.data(ApplicationChoices::searchRole).toStringList(), m_search);
}
