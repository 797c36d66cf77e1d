// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileuri.h"

#include <QUrl>

QString FileUri::localPath(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return {};
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return {};
    return url.path(QUrl::FullyDecoded);
}

QString FileUri::handedOver(const QString &uri)
{
    // Desktops drag entries of their menus as application://<id>; a stack holds them by id.
    if (uri.startsWith(QLatin1String("application://")))
        return uri;
    return localPath(uri);
}
