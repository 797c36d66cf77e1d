// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

/** One app of a stack as its defaults store it, under "entries" as a JSON array of objects
 *  with the keys "id", "bookmark" (omitted when none), "path" and "name"; a desktop entry adds
 *  "kind": "desktopEntry" and "desktopId" and has no bookmark. An app bundle has no "kind",
 *  so lists written before desktop entries read unchanged. */
struct StoredEntry {
    QUuid id;
    /** A file bookmark of the app. */
    std::optional<QByteArray> bookmark;
    /** Where the app was when last saved. */
    QString path;
    /** Its display name when last saved. */
    QString name;
    /** A desktop entry's id; empty for an app bundle. */
    QString desktopId = {};

    bool operator==(const StoredEntry &) const = default;

    /** A stored list as far as it reads. */
    struct Decoded;

    /** Compact UTF-8 JSON: upper-case 8-4-4-4-12 ids, bookmarks in standard Base64. */
    static QByteArray encode(const QList<StoredEntry> &entries);
    /** Reads a JSON array element by element, so that one unreadable element costs only
     *  itself. An element needs a UUID "id" and text "path" and "name"; a "bookmark" is
     *  Base64 text (line breaks and blanks allowed) or null. A "kind" other than
     *  "desktopEntry" (with a text "desktopId") makes the element unreadable, so that an app
     *  of a kind this version does not know is kept, not taken for a bundle. Other keys are
     *  ignored. */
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
