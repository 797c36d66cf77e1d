// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMimeData;

/** What a drag from another program carries that a stack can hold. */
namespace DroppedApps {
/** The applications (StackStore::isApplication) among the drag's URIs (text/uri-list: local
 *  file: URIs and "application://<id>" URIs), or, when it has none, among the lines of its
 *  plain text (such URIs, absolute paths or desktop ids); each in the form StackStore::add
 *  takes. Anything else is left out. */
QStringList of(const QMimeData &data);
} // namespace DroppedApps
