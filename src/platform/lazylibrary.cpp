// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lazylibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

// Only stores the name; the first call of symbol opens the library, once even when several threads
// arrive together. The handle is not closed here, so addresses already handed out stay valid.
LazyLibrary::LazyLibrary(QByteArray soname)
    : m_soname(std::move(soname))
{
}

void *LazyLibrary::symbol(const char *name)
{
    std::call_once(m_opened, [this] {
        void *handle = ::dlopen(m_soname.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            qFatal("Umbel cannot load %s: %s", m_soname.constData(), ::dlerror());
        m_handle.store(handle);
    });
    void *address = ::dlsym(m_handle.load(), name);
    if (!address)
        qFatal("Umbel cannot find %s in %s: %s", name, m_soname.constData(), ::dlerror());
    return address;
}
