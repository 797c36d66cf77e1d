// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/stackmanagermodel.h"
#include "ui/stackmanageractions.h"

#include <QPointer>
#include <QWidget>

class LinkButton;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class StackCatalog;
class StackManagerList;

/** The window that lists every stack: open, edit and delete them, make a new one. Made once
 *  and kept; closing hides it and stops following running applications until it shows again.
 *  Tab visits every control, Return presses the focused button, Escape closes the window. */
class StackManagerWindow final : public QWidget {
    Q_OBJECT

public:
    /** The catalog must outlive the window. */
    StackManagerWindow(StackCatalog &catalog, StackManagerActions actions);
    ~StackManagerWindow() override;
    Q_DISABLE_COPY_MOVE(StackManagerWindow)

    /** Shows the window in front with the list read afresh; centred the first time. */
    void present();

    static constexpr QSize contentSize{600, 384};
    static constexpr QSize minimumContentSize{560, 340};

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showRows();
    void showBusy();
    void showConfirmation();
    void showError();
    /** Rows, then the footer's link and button. */
    void orderTabs();

    StackManagerModel m_model;
    StackManagerActions m_actions;
    StackManagerList *m_list;
    QLabel *m_busyText;
    QProgressBar *m_busyBar;
    LinkButton *m_welcome;
    QPushButton *m_newStack;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_error;
    /** The list's control that had the keyboard focus when the list was disabled for an edit
     *  or a deletion. */
    QPointer<QWidget> m_focusBeforeBusy;
    bool m_placed = false;
};
