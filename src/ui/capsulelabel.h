// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

/** A short text on a faint capsule, as a badge beside a name. */
class CapsuleLabel final : public QLabel {
    Q_OBJECT

public:
    CapsuleLabel(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
