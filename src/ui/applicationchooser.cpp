// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/applicationchooser.h"

#include "model/applicationchoices.h"
#include "model/applicationfilter.h"
#include "ui/applicationfiledialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shared by the list view and the choices model, so icons are made at the size the view shows.
constexpr int iconPoints = 32;

/** Keys that move through the list while the search field keeps the focus. */
bool movesInList(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

// The choices feed the filter and the filter feeds the list, so each row index handled in this
// class belongs to the filter, not to the choices. The Add button's state, the add action and the
// final result all go through rowsToAdd(), which keeps them in agreement.
ApplicationChooser::ApplicationChooser(QList<InstalledApp> apps, const QSet<QString> &inStack,
                                       const QString &fileFolder, QWidget *parent)
    : QDialog(parent),
      m_choices(new ApplicationChoices(std::move(apps), inStack, this)),
      m_filter(new ApplicationFilter(this)),
      m_fileFolder(fileFolder),
      m_search(new QLineEdit(this)),
      m_list(new QListView(this)),
      m_chooseFile(new QPushButton(tr("Choose File…"), this)),
      m_add(new QPushButton(tr("Add"), this))
{
    setWindowTitle(tr("Add Apps"));
    auto *message = new QLabel(tr("Choose applications to add to the stack"), this);
    message->setWordWrap(true);

    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search applications"));
    m_search->installEventFilter(this);

    m_filter->setSourceModel(m_choices);
    m_list->setModel(m_filter);
    m_list->setAccessibleName(tr("Applications"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(iconPoints, iconPoints));
    // Rows of one height let the view ask only the shown rows for their icons.
    m_list->setUniformItemSizes(true);

    m_chooseFile->setAccessibleName(tr("Choose File…"));
    m_chooseFile->setToolTip(tr("Choose an app bundle or a desktop entry file on disk"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAccessibleName(tr("Cancel"));
    m_add->setAccessibleName(tr("Add"));
    // As the default button, Add answers Return from the search field. While it is disabled,
    // Return does nothing there.
    m_add->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_chooseFile);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, m_chooseFile);
    setTabOrder(m_chooseFile, cancel);
    setTabOrder(cancel, m_add);
    resize(420, 520);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The filter has to change first, because the button's state depends on the rows it
        // leaves. The selection may stay the same during a search, so its signal alone would not
        // update the button.
        m_filter->setSearch(text);
        updateAddButton();
    });
    // Connected after setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the wrong object.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ApplicationChooser::updateAddButton);
    connect(m_list, &QListView::doubleClicked, this, &ApplicationChooser::add);
    connect(m_add, &QPushButton::clicked, this, &ApplicationChooser::add);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_chooseFile, &QPushButton::clicked, this, &ApplicationChooser::chooseFile);
    // Neither signal has fired yet, so the first state is set by hand.
    updateAddButton();
    m_search->setFocus();
}

// Arrow and page keys typed in the search field are handed to the list, and returning true keeps
// the field from handling them too. Other keys, such as Return and Escape, take their usual way.
bool ApplicationChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress
        && movesInList(static_cast<QKeyEvent *>(event)->key())) {
        QCoreApplication::sendEvent(m_list, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ApplicationChooser::showEvent(QShowEvent *event)
{
    // Set on showing rather than in the constructor, since the pixel ratio depends on the screen
    // the window is on.
    m_choices->setIconSize(iconPoints, devicePixelRatioF());
    QDialog::showEvent(event);
}

QModelIndexList ApplicationChooser::selectedRows() const
{
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // The selection model reports rows in no promised order. Selecting row 5 and then row 2 must
    // still give 2, 5.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return selected;
}

// A selection wins. Otherwise the rows that can be selected are counted, and the search stops at
// two, which already proves the choice is not unique. One selectable row beside a row that cannot
// be selected gives that one; two selectable rows give nothing.
QModelIndexList ApplicationChooser::rowsToAdd() const
{
    if (QModelIndexList selected = selectedRows(); !selected.isEmpty())
        return selected;
    QModelIndexList offered;
    for (int row = 0; row < m_filter->rowCount() && offered.size() < 2; ++row) {
        const QModelIndex index = m_filter->index(row, 0);
        if (index.flags().testFlag(Qt::ItemIsSelectable))
            offered.append(index);
    }
    return offered.size() == 1 ? offered : QModelIndexList();
}

// Checks again because a double click comes here without passing the button's enabled state.
void ApplicationChooser::add()
{
    if (!rowsToAdd().isEmpty())
        finish({});
}

void ApplicationChooser::chooseFile()
{
    auto *dialog = new ApplicationFileDialog(this, m_fileFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The choice is read while the signal is being handled, as the dialog deletes itself once
    // closed. open() returns at once, so the result can only arrive this way.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Nothing there that a stack can hold: the list is still open for another try.
        if (const QStringList files = dialog->chosenApplications(); !files.isEmpty())
            finish(files);
    });
    dialog->open();
}

// An empty list means the call came from Add. For example, if a search left one unselected app and
// a file was then picked on disk, only the file is added.
void ApplicationChooser::finish(const QStringList &files)
{
    // Files come with the apps selected in the list, never with a lone search result.
    const QModelIndexList rows = files.isEmpty() ? rowsToAdd() : selectedRows();
    m_chosen.clear();
    for (const QModelIndex &index : rows)
        m_chosen.append(index.data(ApplicationChoices::idRole).toString());
    m_chosen += files;
    // Comes last, so that whoever reacts to the accepted signal finds chosen() already filled.
    accept();
}

void ApplicationChooser::updateAddButton()
{
    m_add->setEnabled(!rowsToAdd().isEmpty());
}
