// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/droppedapps.h"

#include "model/stackstore.h"
#include "platform/fileuri.h"

#include <QMimeData>

namespace DroppedApps {

QStringList of(const QMimeData &data)
{
    QStringList items;
    if (data.hasUrls()) {
        // Read as written: QUrl would lower-case the id an application:// URI holds as its host.
        for (const QByteArray &line : data.data(QStringLiteral("text/uri-list")).split('\n')) {
            const QByteArray uri = line.trimmed();
            // In the text/uri-list format a line starting with "#" is a comment; the trimming
            // above also removes the "\r" of its CRLF line ends.
            if (!uri.isEmpty() && !uri.startsWith('#'))
                items.append(FileUri::handedOver(QString::fromUtf8(uri)));
        }
    } else if (data.hasText()) {
        for (const QString &line : data.text().split(u'\n', Qt::SkipEmptyParts)) {
            const QString item = line.trimmed();
            items.append(item.contains(QLatin1String(":/")) ? FileUri::handedOver(item) : item);
        }
    }
    QStringList apps;
    for (const QString &item : std::as_const(items)) {
        // Text lines of blanks only arrive here as empty items. Duplicates keep their first place,
        // so the drag's order is preserved.
        if (!item.isEmpty() && !apps.contains(item) && StackStore::isApplication(item))
            apps.append(item);
    }
    return apps;
}

} // namespace DroppedApps
