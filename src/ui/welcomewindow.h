// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"

#include <QObject>

#include <functional>
#include <memory>

class FixedSizeWindow;
class WelcomeView;

/** The welcome window: made at its first presentation and kept. However it closes (Continue,
 *  Return, Escape, the window manager's close button) the shared suite records that the user
 *  saw it and the update notice, and then the acknowledgement of the latest presentation runs.
 *  Main thread only. */
class WelcomeWindow final : public QObject {
    Q_OBJECT

public:
    /** The shared suite's keys this window writes. */
    static inline const QString shownKey = QStringLiteral("welcomeShown");
    static inline const QString noticeKey = QStringLiteral("updateNoticeVersion");
    /** The version of the update notice; a stored value this high or higher has been seen. */
    static constexpr int noticeVersion = 1;

    explicit WelcomeWindow(QObject *parent = nullptr);
    ~WelcomeWindow() override;
    Q_DISABLE_COPY_MOVE(WelcomeWindow)

    /** Shows the window with pictures of a stack of this identity, or brings it forward; the
     *  callback replaces that of any earlier presentation. */
    void present(const StackIdentity &identity, std::function<void()> onAcknowledge);
    /** True when the shared suite holds no record that the notice was seen. False without a
     *  suite: it could keep no record, and the welcome would show at every start. */
    static bool noticeUnseen();

    /** The window, once presented. */
    FixedSizeWindow *window() const { return m_window.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void make(const StackIdentity &identity);
    void closed();

    std::unique_ptr<FixedSizeWindow> m_window;
    std::function<void()> m_onAcknowledge;
};
