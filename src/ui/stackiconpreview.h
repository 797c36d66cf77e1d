// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"

#include <QImage>
#include <QList>
#include <QWidget>

/** The stack icon as it will look, 64 points square with a soft shadow, drawn for the
 *  screen's pixel ratio so it stays sharp when the desktop is scaled. */
class StackIconPreview final : public QWidget {
    Q_OBJECT

public:
    explicit StackIconPreview(QList<QImage> apps, QWidget *parent = nullptr);

    void setIdentity(const StackIdentity &identity);
    const StackIdentity &identity() const { return m_identity; }
    QSize sizeHint() const override;

    static constexpr int side = 64;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QImage> m_apps;
    StackIdentity m_identity;
};
