// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <sys/resource.h>

/** While it lives, no regular file this process writes grows past `bytes`, as on a full disk:
 *  the write fails with EFBIG, as SIGXFSZ is ignored meanwhile. */
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    struct sigaction m_savedAction {};
};
