// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/docktile.h"

#include <QImage>

/** A Dock tile that keeps what it was shown and counts the showings. */
class RecordingTile final : public DockTile {
public:
    void show(const QImage &image) override
    {
        m_image = image;
        ++shows;
    }
    QImage image() const override { return m_image; }

    int shows = 0;

private:
    QImage m_image;
};
