// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class LinkButton;
class QCheckBox;
class QLabel;
class UpdateStatusModel;

/** The about window's update line: what the model says, a link-style button that asks for a
 *  check, and under it the automatic-check switch when the model shows it. Follows the model;
 *  the widgets stay the same, so the keyboard focus stays where it was. */
class UpdateLineView final : public QWidget {
    Q_OBJECT

public:
    explicit UpdateLineView(UpdateStatusModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(UpdateLineView)

private:
    void update();

    UpdateStatusModel &m_model;
    QLabel *m_status = nullptr;
    QLabel *m_dot = nullptr;
    LinkButton *m_button = nullptr;
    QCheckBox *m_switch = nullptr;
};
