// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"

#include <QString>

/** Moves items to the freedesktop.org Trash through GIO, which writes the ".trashinfo" record
 *  the desktop's Trash views restore from and picks the home or the top-directory Trash. */
namespace TrashMover {

/** An item that could not be moved; the description is GLib's message. */
class Failure final : public Error {
public:
    explicit Failure(QString message);
    QString description() const override { return m_message; }

private:
    QString m_message;
};

/** Moves the item at `path` (a symbolic link itself, not its target) to the Trash. Answers
 *  where it lies now, in the Trash's "files" folder, or an empty text when it went to a Trash
 *  this program does not know of. Throws Failure. */
QString moveToTrash(const QString &path);

/** Points GLib's home and data folders, which it reads once per process, at the present
 *  environment; tests move them for every case. */
void resetForTesting();

} // namespace TrashMover
