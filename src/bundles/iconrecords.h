// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/shownapp.h"
#include "model/stackidentity.h"

#include <QList>
#include <QString>

class Defaults;

/** What a stack's defaults record about the icon file inside its bundle: a fingerprint of
 *  what it shows ("iconFingerprint") and a stamp of the file as written ("iconFileStamp").
 *  Matching records spare the stack a rewrite of its own bundle when it quits. */
namespace IconRecords {
/** What an icon of these apps shows, without drawing it. */
QString fingerprint(const StackIdentity &identity, const QList<ShownApp> &apps);
/** The bundle's icon file shows `fingerprint` and is the file last recorded. */
bool isCurrent(const QString &bundle, const QString &fingerprint, const Defaults &defaults);
/** Records that the bundle's icon file was just written with `fingerprint`, and
 *  synchronises the defaults. */
void record(const QString &bundle, const QString &fingerprint, Defaults &defaults);
/** After a bundle's icon file was written for these apps: records its fingerprint and
 *  stamp. Nothing when its Info.plist is unreadable. */
void recordWritten(const QString &bundle, const QList<ShownApp> &apps, Defaults &defaults);
/** The bundle's icon file is the one last recorded. */
bool iconIsRecorded(const QString &bundle, const Defaults &defaults);
/** Records the icon file's current stamp (removes it when the file has none). */
void recordStamp(const QString &bundle, Defaults &defaults);
} // namespace IconRecords
