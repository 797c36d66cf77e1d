// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

/** A small puff of smoke that swells and fades where an app was dragged out of the panel, then
 *  deletes itself. */
class VanishEffect final : public QWidget {
    Q_OBJECT

public:
    /** Shows the effect centred on the global Qt position. */
    static void showAt(const QPoint &centre);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit VanishEffect(const QPoint &centre);

    QVariantAnimation m_progress;
};
