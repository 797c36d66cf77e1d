// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

/** One app of a stack as its defaults store it, under "entries" as a JSON array of objects
 *  with exactly the keys "id", "bookmark" (omitted when none), "path" and "name". */
struct StoredEntry {
    QUuid id;
    /** A file bookmark of the app. */
    std::optional<QByteArray> bookmark;
    /** Where the app was when last saved. */
    QString path;
    /** Its display name when last saved. */
    QString name;

    bool operator==(const StoredEntry &) const = default;

    /** Compact UTF-8 JSON: upper-case 8-4-4-4-12 ids, bookmarks in standard Base64. */
    static QByteArray encode(const QList<StoredEntry> &entries);
    /** Nothing unless the bytes are a JSON array whose every element is an object with a
     *  UUID "id" and text "path" and "name"; a "bookmark" must be Base64 text or null. Other
     *  keys are ignored. */
    static std::optional<QList<StoredEntry>> decode(const QByteArray &json);
};
