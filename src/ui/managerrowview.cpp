// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/managerrowview.h"

#include "ui/capsulelabel.h"
#include "ui/captionlabel.h"
#include "ui/iconview.h"
#include "ui/panelpalette.h"
#include "ui/statusdot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds all widgets of a row once and then shows, hides and relabels them for whatever data
// `setRow` receives. The constructor lays them out from icon to buttons, and `button` connects
// each click to one of the row's signals. Clicks report the path stored in `m_row`, so that field
// must always match what is displayed.
constexpr int iconPoints = 40;
constexpr int itemSpacing = 12;
constexpr int textSpacing = 2;
constexpr int nameSpacing = 6;
constexpr int dotPoints = 5;
constexpr double dotOpacity = 0.7;
constexpr double headlinePoints = 13;
// The row's own padding plus the inset list's around it.
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 4 + 4;
} // namespace

ManagerRowView::ManagerRowView(QWidget *parent)
    : QWidget(parent)
    , m_icon(new IconView(iconPoints, this))
    , m_name(new QLabel(this))
    , m_mainBadge(new CapsuleLabel(QStringLiteral("Main app"), this))
    , m_runningDot(new StatusDot(dotPoints, dotOpacity, this))
    , m_subtitle(new CaptionLabel(QString(), this))
    , m_openFromDock(new CaptionLabel(QStringLiteral("Open it from the Dock"), this))
    , m_launch(button(QStringLiteral("Launch"), &ManagerRowView::launchClicked))
    , m_edit(button(QStringLiteral("Edit"), &ManagerRowView::editClicked))
    , m_delete(button(QStringLiteral("Delete"), &ManagerRowView::deleteClicked))
{
    m_name->setFont(PanelPalette::font(headlinePoints, QFont::DemiBold));
    // Keeps a name that contains markup characters from being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_mainBadge->setAccessibleName(QStringLiteral("Main app"));
    // The dot shows no text, so this name is its only wording; `setRow` reuses it in the row's
    // description.
    m_runningDot->setAccessibleName(QStringLiteral("Running"));
    m_openFromDock->setToolTip(QStringLiteral("The Dock takes the stack's new name when it opens the stack from its icon."));

    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(nameSpacing);
    nameLine->addWidget(m_name);
    nameLine->addWidget(m_mainBadge);
    nameLine->addWidget(m_runningDot);
    // Takes the spare width, so the badges stay right beside the name.
    nameLine->addStretch();
    auto *text = new QVBoxLayout;
    text->setSpacing(textSpacing);
    text->addLayout(nameLine);
    text->addWidget(m_subtitle);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(itemSpacing);
    layout->addWidget(m_icon);
    // The text column alone stretches, which pushes the hint and the buttons to the right edge.
    layout->addLayout(text, 1);
    layout->addWidget(m_openFromDock);
    layout->addWidget(m_launch);
    layout->addWidget(m_edit);
    layout->addWidget(m_delete);
}

QPushButton *ManagerRowView::button(const QString &text, void (ManagerRowView::*clicked)(const QString &))
{
    auto *made = new QPushButton(text, this);
    // The path is read at the moment of the click, so one connection serves each row set later.
    // `clicked` is a pointer to one of the signals, which lets the three buttons share this code.
    connect(made, &QPushButton::clicked, this, [this, clicked] { Q_EMIT(this->*clicked)(m_row.path); });
    return made;
}

void ManagerRowView::setRow(const ManagerRow &row)
{
    // Equal data leaves the widgets untouched, which makes repeated refreshes cheap.
    if (row == m_row)
        return;
    m_row = row;
    m_icon->setImage(row.icon);
    m_name->setText(row.name);
    m_subtitle->setText(row.subtitle);
    m_mainBadge->setVisible(row.isMain);
    m_runningDot->setVisible(row.isRunning);
    // Hint and Launch button depend on the same value, so at most one of them is visible.
    m_openFromDock->setVisible(row.openSlot == ManagerRow::OpenSlot::openFromDock);
    m_launch->setVisible(row.openSlot == ManagerRow::OpenSlot::launch);
    m_edit->setVisible(row.canEdit);
    m_delete->setVisible(row.canDelete);

    // Puts in words what the badges show: a running row with the subtitle "3 apps" that isn't the
    // main one reads "3 apps, Running".
    QStringList description{row.subtitle};
    if (row.isMain)
        description.append(m_mainBadge->text());
    if (row.isRunning)
        description.append(m_runningDot->accessibleName());
    setAccessibleName(row.name);
    setAccessibleDescription(description.join(QStringLiteral(", ")));
    m_icon->setAccessibleName(row.name + QStringLiteral(" icon"));
    // The visible captions repeat in each row; adding the name tells the buttons apart when they
    // are read out alone.
    m_launch->setAccessibleName(QStringLiteral("Launch ") + row.name);
    m_edit->setAccessibleName(QStringLiteral("Edit ") + row.name);
    m_delete->setAccessibleName(QStringLiteral("Delete ") + row.name);
}

QList<QWidget *> ManagerRowView::buttons() const
{
    // Follows the order of the layout; a change to one needs the same change to the other.
    return {m_launch, m_edit, m_delete};
}

int ManagerRowView::textLeft() const
{
    // The label is a direct child of the row, so this is already in row coordinates. It is
    // meaningful only once the layout has placed the label.
    return m_name->geometry().left();
}
