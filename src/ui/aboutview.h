// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class UpdateStatusModel;

/** The about window's content, 360 points wide: the mark, the name and version, the update
 *  line with its switch, the links (web site, contact, how stacks work), the privacy note and
 *  the owner's line with terms and privacy. Links open through the desktop's opener; Escape
 *  calls `onDone`. */
class AboutView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 360;
    static inline const QString privacyNote =
        QStringLiteral("No accounts, no tracking. Network connections are used for software updates only.");

    AboutView(const QImage &brand, UpdateStatusModel &updates, std::function<void()> onWelcome,
              std::function<void()> onDone, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AboutView)

    /** As tall as the wrapped texts are at the fixed width. */
    QSize sizeHint() const override;

private:
    std::function<void()> m_onWelcome;
    std::function<void()> m_onDone;
};
