// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

/** Small bundles on disk for tests. */
namespace BundleFixture {
/** X.app with Contents/Info.plist (CFBundleExecutable "Umbel" plus `extra`), an executable
 *  Contents/MacOS/Umbel holding `script`, and Contents/Resources. Returns its path. */
QString make(const QString &path, const QVariantMap &extraInfo = {},
             const QByteArray &script = "#!/bin/sh\nexit 0\n");
/** Copies a folder tree (symlinks as symlinks); true on success. */
bool copyTree(const QString &from, const QString &to);
/** Writes bytes to a file, creating its folders. */
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
/** Copies the build-tree bundle to `path` with this codesign script as its helper, signs the
 *  copy ad hoc with the build tree's codesign, and makes it the main bundle, whose helpers
 *  every bundle write runs and which new stacks are copied from. */
void useCodesignScript(const QString &path, const QByteArray &script);
} // namespace BundleFixture
