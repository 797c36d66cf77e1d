// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEasingCurve>
#include <QList>
#include <QUuid>

#include <chrono>
#include <map>

class QVariantAnimation;
class QWidget;

/** One number per painted item (a scale, an opacity) that eases toward its target and repaints
 *  the view on every step. Items at rest cost nothing: only those off their rest value or
 *  still moving are held. */
class ItemTweens {
public:
    ItemTweens(QWidget &view, std::chrono::milliseconds duration, const QEasingCurve &curve, double rest);
    ~ItemTweens();
    ItemTweens(const ItemTweens &) = delete;
    ItemTweens &operator=(const ItemTweens &) = delete;

    /** The item's value as it is drawn now. */
    double value(const QUuid &id) const;
    /** The items off their rest value or on their way back to it. */
    QList<QUuid> unsettled() const;
    /** Sends `ids` toward `target` and every other item back to rest, each eased from where
     *  it is now, or puts them there at once. */
    void setRaised(const QList<QUuid> &ids, double target, bool animate);

private:
    struct Tween {
        double target = 0;
        QVariantAnimation *animation = nullptr;
    };
    void setTarget(const QUuid &id, double target, bool animate);
    void drop(std::map<QUuid, Tween>::iterator it);

    QWidget &m_view;
    int m_durationMs;
    QEasingCurve m_curve;
    double m_rest;
    std::map<QUuid, Tween> m_tweens;
};
