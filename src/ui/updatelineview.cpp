// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/updatelineview.h"

#include "model/updatestatusmodel.h"
#include "ui/linkbutton.h"
#include "ui/panelpalette.h"
#include "ui/windowtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Shows the update status, an action button and the automatic check switch, all filled from the
// model. The constructor builds the widgets without status or button text, then update() fills
// them, at once and again on each change signal. Clicks go the other way, calling the model
// directly.
constexpr double points = 11;
} // namespace

UpdateLineView::UpdateLineView(UpdateStatusModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    m_status = WindowText::label({}, points, WindowText::Tone::secondary);
    m_dot = WindowText::label(QStringLiteral("·"), points, WindowText::Tone::tertiary);
    m_button = new LinkButton({}, points);
    connect(m_button, &LinkButton::clicked, this, [this] { m_model.check(); });
    // This stretch and the one after the button share the spare width, keeping the row centred.
    line->addStretch();
    line->addWidget(m_status);
    line->addWidget(m_dot);
    line->addWidget(m_button);
    line->addStretch();
    layout->addLayout(line);

    m_switch = new QCheckBox(QStringLiteral("Check for updates automatically"));
    m_switch->setAccessibleName(m_switch->text());
    m_switch->setFont(PanelPalette::font(points));
    m_switch->setFocusPolicy(Qt::StrongFocus);
    // Only the user's clicks change the setting; the model's changes are shown without it.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { m_model.setAutomaticChecks(on); });
    layout->addWidget(m_switch, 0, Qt::AlignHCenter);

    connect(&m_model, &UpdateStatusModel::changed, this, &UpdateLineView::update);
    update();
}

// Re-reads everything from the model, so it can run at any time and in any state; unlike
// QWidget::update(), it does more than schedule a repaint.
void UpdateLineView::update()
{
    const UpdateStatusModel::Line line = m_model.line();
    const QString status = line.statusText();
    const QString button = line.buttonText();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    // The dot separates two texts, so with a status but an empty button title it is hidden and the
    // status stands alone.
    m_dot->setVisible(!status.isEmpty() && !button.isEmpty());
    m_button->setTitle(button);
    m_button->setVisible(!button.isEmpty());
    // setChecked() does not emit clicked, so showing the model's value here does not write it
    // back.
    m_switch->setChecked(m_model.automaticChecks());
    m_switch->setVisible(m_model.showsSwitch());
}
