// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

/** Plain text in the caption font and the secondary colour. */
class CaptionLabel final : public QLabel {
    Q_OBJECT

public:
    static constexpr double points = 10;

    CaptionLabel(const QString &text, QWidget *parent);
};
