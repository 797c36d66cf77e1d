// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/updaterecords.h"
#include "platform/runningapplication.h"

#include <QList>
#include <QString>

/** Reads the shared update records for the about window until the update wiring exists: the
 *  base app this process follows (a running one first, else the installed copy of the highest
 *  build), the offer that applies to it and its last status; and the automatic-check setting
 *  in the base app's domain. Main thread only. */
namespace UpdateRecordsStandIn {
/** The base app's Boolean in its own domain; on when it holds none. */
inline const QString automaticChecksKey = QStringLiteral("automaticUpdateChecks");
/** In the shared suite: the feed of development builds, which makes them updatable. */
inline const QString developmentFeedKey = QStringLiteral("updateFeedURL");

/** The records for the base app among `running` applications, else the installed ones. */
UpdateRecords read(const QList<RunningApplication> &running);
/** The same among the applications running now. */
UpdateRecords read();
bool automaticChecks();
/** Writes the setting where every process reads it. */
void setAutomaticChecks(bool on);
} // namespace UpdateRecordsStandIn
