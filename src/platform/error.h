// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <string>

/** Base of every failure the user may read: description() is the message to show. */
class Error : public std::exception {
public:
    ~Error() override = default;
    virtual QString description() const = 0;
    const char *what() const noexcept override;

private:
    mutable std::string m_what;
};
