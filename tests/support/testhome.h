// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <optional>

/** Every test runs in a fresh home: HOME, the XDG folders and TMPDIR point into a temporary
 *  folder, cached platform state is reset and the main bundle is the build-tree Umbel.app. */
class TestHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir->path(); }
    /** home() + "/" + relative */
    QString path(const QString &relative) const;

private:
    // Made in SetUp, under the temporary folder the process started with: by then TMPDIR
    // may still point into the previous test's home, which is gone.
    std::optional<QTemporaryDir> m_dir;
};

/** Points the environment at `home` and resets cached state; used by TestHome and by tests
 *  that start processes. */
void useTestHome(const QString &home);
/** The build-tree Umbel.app. */
QString buildBundle();
/** A helper of the build-tree bundle ("codesign", "iconutil"). */
QString buildHelper(const QString &name);
