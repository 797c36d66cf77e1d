// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/managerrow.h"

#include <QWidget>

class CaptionLabel;
class CapsuleLabel;
class IconView;
class QLabel;
class QPushButton;
class StatusDot;

/** One stack in the manager's list: icon, name with its badges, subtitle, and the buttons
 *  the row offers. Each button names its stack for assistive technology. */
class ManagerRowView final : public QWidget {
    Q_OBJECT

public:
    explicit ManagerRowView(QWidget *parent);

    void setRow(const ManagerRow &row);
    const ManagerRow &row() const { return m_row; }
    /** The row's buttons in Tab order, hidden ones included. */
    QList<QWidget *> buttons() const;
    /** Where a separator may start: the text, past the icon. */
    int textLeft() const;

Q_SIGNALS:
    void launchClicked(const QString &path);
    void editClicked(const QString &path);
    void deleteClicked(const QString &path);

private:
    QPushButton *button(const QString &text, void (ManagerRowView::*clicked)(const QString &));

    ManagerRow m_row;
    IconView *m_icon;
    QLabel *m_name;
    CapsuleLabel *m_mainBadge;
    StatusDot *m_runningDot;
    CaptionLabel *m_subtitle;
    CaptionLabel *m_openFromDock;
    QPushButton *m_launch;
    QPushButton *m_edit;
    QPushButton *m_delete;
};
