// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

/** Keeps a fixed-size window as large as its content reports. Several reports in one turn of
 *  the event loop make one resize, to the last size; a difference of half a pixel or less is
 *  left alone; the top-left corner stays, so a growing window grows down and to the right. An
 *  empty size (content not laid out yet) is ignored, and so is everything once the window is
 *  gone. Main thread only. */
class ContentSizeFollower final : public QObject {
    Q_OBJECT

public:
    explicit ContentSizeFollower(QWidget *window, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ContentSizeFollower)

    /** The content's present size, in the window's pixels. */
    void contentSizeChanged(const QSizeF &size);

    static constexpr double tolerance = 0.5;

private:
    void apply();

    QPointer<QWidget> m_window;
    QSizeF m_latest;
    bool m_scheduled = false;
};
