/*
 * Resolves a handful of libcups functions at run time and hands them out as one table, which the
 * first call builds and later calls reuse.
 */
#include "qt/qt_cups.h"

#include <dlfcn.h>

namespace penko {

namespace {

template <class F>
bool load(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    return out != nullptr;
}

const CupsLibrary* loadCups() {
    void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr)
        return nullptr;
    static CupsLibrary lib;
    const bool ok = load(handle, "cupsGetNamedDest", lib.getNamedDest) && load(handle, "cupsGetOption", lib.getOption) &&
                    load(handle, "cupsFreeDests", lib.freeDests) && load(handle, "cupsLastError", lib.lastError) &&
                    load(handle, "cupsLastErrorString", lib.lastErrorString) &&
                    load(handle, "ippErrorString", lib.errorString);
    return ok ? &lib : nullptr;
}

} // namespace

const CupsLibrary* cupsLibrary() {
    // The static keeps a nullptr too, so a failed load is not tried again until the program
    // restarts.
    static const CupsLibrary* lib = loadCups();
    return lib;
}

} // namespace penko
