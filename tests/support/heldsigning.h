// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Makes every bundle write from now on wait in its signing step until release(), then sign as
 *  usual, so a test can look at a writer that is halfway through. The signing tool gives up
 *  after five seconds: whatever should have released it never ran. The signing bundle and the
 *  step's markers go into `folder`. */
class HeldSigning final {
public:
    explicit HeldSigning(QString folder);

    /** A write has reached the signing step and waits there. */
    bool waits() const;
    void release() const;
    /** The waiting write fails its signing step. */
    void refuse() const;

private:
    QString marker(const char *name) const;

    QString m_folder;
};
