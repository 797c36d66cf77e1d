// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

/** While it lives, the calling thread is bound by file permissions even when the tests run as
 *  root: CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave its effective capabilities, and come
 *  back at its end. Other threads keep theirs. */
class PermissionsEnforced final {
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced &) = delete;
    PermissionsEnforced &operator=(const PermissionsEnforced &) = delete;

    /** False when the capabilities could not be changed (the test cannot make its case). */
    bool holds() const { return m_holds; }

private:
    quint32 m_savedEffective = 0;
    bool m_holds = false;
};
