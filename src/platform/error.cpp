// SPDX-License-Identifier: GPL-3.0-or-later
#include "error.h"

// Keeps the text in the object, so the returned pointer outlives the call.
const char *Error::what() const noexcept
{
    m_what = description().toStdString();
    return m_what.c_str();
}
