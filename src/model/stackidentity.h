// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/** A stack's name and colour ("#RRGGBB" text, kept as entered). */
struct StackIdentity {
    QString name;
    QString colorHex;

    static inline const QString defaultName = QStringLiteral("Umbel");
    static inline const QString defaultColor = QStringLiteral("#5C6AF9");
    static inline const QString nameKey = QStringLiteral("UmbelName");
    static inline const QString colorKey = QStringLiteral("UmbelColor");
    static constexpr int maximumNameLength = 40;
    /** The base app's bundle identifier; every stack's identifier extends it. */
    static inline const QString identifierPrefix = QStringLiteral("der.uzarudi.dazad");
    /** How many of a stack's apps its icon and the catalog show. */
    static constexpr qsizetype appsShownInIcon = 4;

    bool operator==(const StackIdentity &) const = default;

    /** The identity an Info.plist records; missing or non-text values give the defaults. */
    static StackIdentity fromInfo(const QVariantMap &info);
    /** UmbelName, else CFBundleDisplayName, else CFBundleName, else "Umbel". */
    static QString nameIn(const QVariantMap &info);
    /** ~/Applications/Umbels; not created here. */
    static QString stacksFolder();
    /** The bundle lies directly in the stacks folder (symlinks resolved on both sides). */
    static bool isClone(const QString &bundle);
    /** /Applications/Umbel.app and ~/Applications/Umbel.app, those that exist, in that order. */
    static QStringList installedBaseApps();
    /** The identifier is the base app's or a stack's. */
    static bool hasStackIdentifier(const QString &identifier);
    /** The ASCII slug bundle identifiers are made from ("x" + 8 hex digits when none is left). */
    static QString slug(const QString &name);
};

/** "#RRGGBB" (spaces and tabs around it, one optional '#') as an sRGB colour. */
std::optional<QColor> colorFromHex(const QString &text);
