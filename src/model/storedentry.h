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

    /** A stored list as far as it reads. */
    struct Decoded;

    /** Compact UTF-8 JSON: upper-case 8-4-4-4-12 ids, bookmarks in standard Base64. */
    static QByteArray encode(const QList<StoredEntry> &entries);
    /** Reads a JSON array element by element, so that one unreadable element costs only
     *  itself. An element needs a UUID "id" and text "path" and "name"; a "bookmark" is
     *  Base64 text (line breaks and blanks allowed) or null. Other keys are ignored. */
    static Decoded decode(const QByteArray &json);
};

// Defined once StoredEntry is complete: clang compares lists only of complete types.
struct StoredEntry::Decoded {
    QList<StoredEntry> entries;
    /** False when a part could not be read and is therefore not in `entries`: the whole text,
     *  an element, or a bookmark (its entry is kept without it). */
    bool complete = true;

    bool operator==(const Decoded &) const = default;
};
