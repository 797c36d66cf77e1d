// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class FixedSizeWindow;
class UpdateStatusModel;

/** The about window: made at its first presentation and kept, showing the update line of the
 *  model it is given. Main thread only. */
class AboutWindow final : public QObject {
    Q_OBJECT

public:
    explicit AboutWindow(UpdateStatusModel &updates, QObject *parent = nullptr);
    ~AboutWindow() override;
    Q_DISABLE_COPY_MOVE(AboutWindow)

    /** Refreshes the update line and shows the window, or brings it forward; "How stacks
     *  work" then calls `onWelcome`. */
    void present(std::function<void()> onWelcome);

    /** The window, once presented. */
    FixedSizeWindow *window() const { return m_window.get(); }

private:
    void make();

    UpdateStatusModel &m_updates;
    std::unique_ptr<FixedSizeWindow> m_window;
    std::function<void()> m_onWelcome;
};
