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
