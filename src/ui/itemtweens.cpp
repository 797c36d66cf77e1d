// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/itemtweens.h"

#include <QVariantAnimation>
#include <QWidget>

// Keeps a map from item id to target and running animation, in which a missing id means the item
// is at rest. `setRaised` passes each affected item to `setTarget`, which replaces the old
// animation with one starting from the current value. Painting code reads `value`, and each
// animation step asks the view to repaint. When an animation ends, its item leaves the map if it
// is back at rest.
ItemTweens::ItemTweens(QWidget &view, std::chrono::milliseconds duration, const QEasingCurve &curve, double rest)
    : m_view(view)
    , m_durationMs(static_cast<int>(duration.count()))
    , m_curve(curve)
    , m_rest(rest)
{
}

ItemTweens::~ItemTweens()
{
    // The finished handlers capture `this` but are tied to the view, so running animations must
    // not outlive this object.
    for (auto &[id, tween] : m_tweens)
        delete tween.animation;
}

double ItemTweens::value(const QUuid &id) const
{
    const auto it = m_tweens.find(id);
    if (it == m_tweens.end())
        return m_rest;
    const Tween &tween = it->second;
    return tween.animation ? tween.animation->currentValue().toDouble() : tween.target;
}

QList<QUuid> ItemTweens::unsettled() const
{
    QList<QUuid> ids;
    for (const auto &[id, tween] : m_tweens)
        ids.append(id);
    return ids;
}

void ItemTweens::drop(std::map<QUuid, Tween>::iterator it)
{
    // The animation may be the one whose signal is being delivered.
    if (it->second.animation) {
        // Disconnected first, because the finished handler finds its tween by id and would
        // otherwise act on the successor.
        it->second.animation->disconnect();
        it->second.animation->stop();
        it->second.animation->deleteLater();
    }
    m_tweens.erase(it);
}

void ItemTweens::setTarget(const QUuid &id, double target, bool animate)
{
    const auto it = m_tweens.find(id);
    // Read before `drop` erases the tween: an item caught at 1.1 continues from there instead of
    // jumping to the rest value.
    const double from = value(id);
    // An equal target leaves a running animation alone, so repeated calls don't restart its
    // easing.
    if (it != m_tweens.end() && it->second.target == target)
        return;
    if (it == m_tweens.end() && target == m_rest)
        return;
    if (it != m_tweens.end())
        drop(it);
    if (!animate || from == target) {
        if (target != m_rest)
            m_tweens[id] = Tween{target, nullptr};
        m_view.update();
        return;
    }
    // Parented to the view so that one still waiting for deletion goes with it.
    auto *animation = new QVariantAnimation(&m_view);
    animation->setStartValue(from);
    animation->setEndValue(target);
    animation->setDuration(m_durationMs);
    animation->setEasingCurve(m_curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, &m_view, qOverload<>(&QWidget::update));
    QObject::connect(animation, &QVariantAnimation::finished, &m_view, [this, id] {
        const auto done = m_tweens.find(id);
        if (done == m_tweens.end())
            return;
        done->second.animation->deleteLater();
        done->second.animation = nullptr;
        // A tween that ends off rest stays in the map without an animation, and `value` then
        // returns its target.
        if (done->second.target == m_rest)
            m_tweens.erase(done);
        m_view.update();
    });
    m_tweens[id] = Tween{target, animation};
    animation->start();
}

void ItemTweens::setRaised(const QList<QUuid> &ids, double target, bool animate)
{
    // Collected first, since `setTarget` can erase from the map and would invalidate the loop's
    // iterator.
    QList<QUuid> settling;
    for (const auto &[id, tween] : m_tweens) {
        if (!ids.contains(id))
            settling.append(id);
    }
    for (const QUuid &id : settling)
        setTarget(id, m_rest, animate);
    for (const QUuid &id : ids)
        setTarget(id, target, animate);
}
