// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <utility>

/** A shared library opened at its first use instead of when the program loads, so that what
 *  a stack needs only now and then (signing, the Trash) costs neither its start nor its idle
 *  memory anything. Thread-safe. */
class LazyLibrary {
public:
    /** `soname` as the dynamic loader finds it, e.g. "libgio-2.0.so.0". */
    explicit LazyLibrary(QByteArray soname);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    /** The address of `name` in the library or the libraries it needs, the library opened
     *  first if need be. A missing library or symbol is a broken installation: the process
     *  ends with a message naming it. */
    void *symbol(const char *name);
    /** Whether a symbol was asked for yet. */
    bool isOpen() const { return m_handle.load() != nullptr; }

private:
    QByteArray m_soname;
    std::once_flag m_opened;
    std::atomic<void *> m_handle{nullptr};
};

/** Declares `name` in the enclosing namespace: a call of the function of that name in the
 *  lazy library `library` (an expression), typed as the library's own header declares it.
 *  The symbol is looked up once. */
#define UMBEL_LAZY_FUNCTION(library, name)                                                        \
    template <typename... Arguments>                                                              \
    decltype(auto) name(Arguments &&...arguments)                                                 \
    {                                                                                             \
        static const auto function = reinterpret_cast<decltype(&::name)>((library).symbol(#name)); \
        return function(std::forward<Arguments>(arguments)...);                                   \
    }
