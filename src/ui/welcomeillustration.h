// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class QPainter;

/** One of the welcome window's three small pictures, 80 × 56 points on a faint rounded box:
 *  the stack among Dock tiles, an app dropped on the stack, the stack with its menu. */
class WelcomeIllustration final : public QWidget {
    Q_OBJECT

public:
    enum class Scene { dock, drop, menu };

    static constexpr QSize size{80, 56};

    /** `appIcon` shows only in the drop scene, and only when there is one. */
    WelcomeIllustration(Scene scene, QImage stackIcon, std::optional<QImage> appIcon, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WelcomeIllustration)

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintDock(QPainter &painter) const;
    void paintDrop(QPainter &painter) const;
    void paintMenu(QPainter &painter) const;
    /** An icon of `side` points centred at `centre`, with its shadow. */
    void paintIcon(QPainter &painter, const QImage &icon, QPointF centre, double side, double opacity,
                   double blur, double drop) const;

    Scene m_scene;
    QImage m_stackIcon;
    std::optional<QImage> m_appIcon;
};
