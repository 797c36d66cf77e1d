// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

/** A small round mark in the text colour, such as the one beside a running stack's name. */
class StatusDot final : public QWidget {
    Q_OBJECT

public:
    StatusDot(int points, double opacity, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_opacity;
};
