// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stackmanagerlist.h"

#include "ui/managerrowview.h"
#include "ui/panelpalette.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Shows the stacks as rows on one painted sheet inside a scroll area, and reuses the row widgets
// between updates. A hash finds a row's widget by path, while a list holds the widgets in display
// order for the layout, the painting and the tab order. Both must describe the same widgets, and
// each hash key must equal the path its widget carries. Clicks in a row are passed on as this
// list's own signals.
constexpr int inset = 10;
constexpr double cornerRadius = 8;
constexpr double separatorOpacity = 0.12;
} // namespace

/** The rows' parent: draws the sheet behind them and the hairlines between them. */
class StackManagerList::Sheet final : public QWidget {
public:
    // Runs while the list is still being constructed, before its m_rows exists, so it may keep the
    // reference but not read through it.
    explicit Sheet(StackManagerList &list)
        : QWidget(&list)
        , m_list(list)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(inset, inset, inset, inset);
        layout->setSpacing(0);
        // The stretch stays last and takes the spare height, which keeps a few rows at the top at
        // their own size.
        layout->addStretch();
    }

    // The cast holds because the constructor installs a QVBoxLayout.
    QVBoxLayout &rows() const { return *static_cast<QVBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_list.m_rows.isEmpty())
            return;
        // The union of the row rectangles, so the sheet ends below the last row instead of filling
        // the viewport.
        QRect box;
        for (const ManagerRowView *row : std::as_const(m_list.m_rows))
            box |= row->geometry();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(box), cornerRadius, cornerRadius);
        // Smoothing would blur a hairline across two pixel rows; the pen of width 0 is one pixel
        // wide at any scale.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(PanelPalette::withOpacity(palette().color(QPalette::WindowText), separatorOpacity), 0));
        // Starts at the second row, with each line on a row's top edge: three rows get two lines.
        for (qsizetype index = 1; index < m_list.m_rows.size(); ++index) {
            const ManagerRowView *row = m_list.m_rows[index];
            const int y = row->geometry().top();
            painter.drawLine(row->geometry().left() + row->textLeft(), y, box.right() - inset, y);
        }
    }

private:
    StackManagerList &m_list;
};

StackManagerList::StackManagerList(QWidget *parent)
    : QScrollArea(parent)
    , m_sheet(new Sheet(*this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(m_sheet);
    // The window's colour around the sheet, as the inset style has it.
    viewport()->setBackgroundRole(QPalette::Window);
    m_sheet->setBackgroundRole(QPalette::Window);
    setAccessibleName(QStringLiteral("Stacks"));
    // Tab goes from button to button; the list scrolls to the focused one by itself.
    setFocusPolicy(Qt::NoFocus);
    // The signal covers the whole application, so focusChanged() sorts out the widgets that are
    // not in this list.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

// Going from A, B, C to C, A keeps the widgets of A and C, deletes B's, and puts the two back in
// the new order.
void StackManagerList::setRows(const QList<ManagerRow> &rows)
{
    QList<ManagerRowView *> shown;
    for (const ManagerRow &row : rows)
        shown.append(rowFor(row));
    for (ManagerRowView *old : std::as_const(m_rows)) {
        // Kept rows leave the layout as well, since they are inserted again below at their new
        // places.
        m_sheet->rows().removeWidget(old);
        if (shown.contains(old))
            continue;
        // Works only while the widget's path equals its key, which moveRow() and rowFor() see to.
        m_byPath.remove(old->row().path);
        old->hide();
        // Its button may be the one whose click led here.
        old->deleteLater();
    }
    // Counting from 0 puts the rows ahead of the stretch.
    for (qsizetype index = 0; index < shown.size(); ++index)
        m_sheet->rows().insertWidget(int(index), shown[index]);
    m_rows = shown;
    m_sheet->update();
}

// Does nothing if `from` has no row or `to` already has one. m_rows needs no change, as it holds
// the widget and not the path.
void StackManagerList::moveRow(const QString &from, const QString &to)
{
    ManagerRowView *view = m_byPath.value(from);
    if (!view || m_byPath.contains(to))
        return;
    m_byPath.remove(from);
    m_byPath.insert(to, view);
    ManagerRow row = view->row();
    row.path = to;
    view->setRow(row);
}

QList<QWidget *> StackManagerList::buttons() const
{
    QList<QWidget *> all;
    for (const ManagerRowView *row : m_rows)
        all.append(row->buttons());
    return all;
}

// Finds or creates the widget for a path and gives it the row's current data. For a new path the
// hash inserts a null pointer, and assigning through the reference fills that entry. The signals
// are connected only on creation, so a reused row does not report a click twice.
ManagerRowView *StackManagerList::rowFor(const ManagerRow &row)
{
    ManagerRowView *&view = m_byPath[row.path];
    if (!view) {
        view = new ManagerRowView(m_sheet);
        connect(view, &ManagerRowView::launchClicked, this, &StackManagerList::launchClicked);
        connect(view, &ManagerRowView::editClicked, this, &StackManagerList::editClicked);
        connect(view, &ManagerRowView::deleteClicked, this, &StackManagerList::deleteClicked);
    }
    view->setRow(row);
    return view;
}

void StackManagerList::focusChanged(QWidget *now)
{
    // `now` is null when the focus leaves the application.
    if (now && m_sheet->isAncestorOf(now))
        ensureWidgetVisible(now);
}
