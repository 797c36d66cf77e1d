// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/contentsizefollower.h"

#include <QTimer>

#include <cmath>

ContentSizeFollower::ContentSizeFollower(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

void ContentSizeFollower::contentSizeChanged(const QSizeF &size)
{
    m_latest = size;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &ContentSizeFollower::apply);
}

void ContentSizeFollower::apply()
{
    m_scheduled = false;
    if (!m_window || m_latest.width() <= 0 || m_latest.height() <= 0)
        return;
    const QSize current = m_window->size();
    if (std::abs(current.width() - m_latest.width()) <= tolerance
        && std::abs(current.height() - m_latest.height()) <= tolerance)
        return;
    // Qt places a window by its top-left corner, and a resize leaves that where it is; rounding
    // lands within the tolerance, so the next equal report changes nothing.
    m_window->setFixedSize(m_latest.toSize());
}
