// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

/** The welcome window's content, 470 points wide: the mark, a title, three short points with
 *  pictures, the note that the app checks for updates, and "Continue". Return and Escape both
 *  call `onDone`, as the button does. */
class WelcomeView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 470;
    static inline const QString updateNotice =
        QStringLiteral("Umbel checks for updates, normally once a day. Turn it off in About Umbel.");

    WelcomeView(const QImage &brand, const QImage &stackIcon, const std::optional<QImage> &appIcon,
                std::function<void()> onDone, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WelcomeView)

    /** As tall as the wrapped texts are at the fixed width. */
    QSize sizeHint() const override;

    QPushButton *continueButton() const { return m_continue; }

private:
    std::function<void()> m_onDone;
    QPushButton *m_continue = nullptr;
};
