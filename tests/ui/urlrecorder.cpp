// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/urlrecorder.h"

#include <QDesktopServices>

namespace {
// Registers the recorder as desktop URL handler for these schemes while it lives; both loops share
// this list so that every registration is undone.
const char *const schemes[] = {"https", "http", "mailto"};
} // namespace

UrlRecorder::UrlRecorder()
{
    for (const char *scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char *scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
