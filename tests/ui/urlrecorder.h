// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

/** Takes the desktop opener's place for web and mail addresses while it lives, and notes what
 *  it was asked to open instead of opening it. */
class UrlRecorder final : public QObject {
    Q_OBJECT

public:
    UrlRecorder();
    ~UrlRecorder() override;
    Q_DISABLE_COPY_MOVE(UrlRecorder)

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};
