/*
 * Wraps the platform's loader behind one interface: opening a library gives an owning object or
 * null with a reason, and destroying that object releases the handle. Addresses obtained from
 * Symbol must not be used after that, since the code behind them may be unmapped.
 */
#include "sandbox/host/DynamicLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace sandbox {

#if defined(_WIN32)

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::filesystem::path& file,
                                                     std::string& error) {
    HMODULE module = LoadLibraryW(file.wstring().c_str());
    if (module == nullptr) {
        error = "cannot load " + file.string() + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(module));
}

DynamicLibrary::~DynamicLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

// Gives null when the library exports no such name.
void* DynamicLibrary::Symbol(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string ModuleFileName(const std::string& stem) {
    return stem + ".dll";
}

#else

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::filesystem::path& file,
                                                     std::string& error) {
    // A bare name would make dlopen search the library path instead of opening this file.
    std::filesystem::path path = file.has_parent_path() ? file : std::filesystem::path(".") / file;
    // RTLD_NOW resolves undefined symbols during the open, so a missing function fails here with a
    // reason and not at its first call. RTLD_LOCAL keeps the library's symbols from serving
    // libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror may return null, and a string cannot be built from that, hence the fallback
        // text.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + file.string();
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() {
    dlclose(handle_);
}

void* DynamicLibrary::Symbol(const char* name) {
    return dlsym(handle_, name);
}

std::string ModuleFileName(const std::string& stem) {
    return stem + ".so";
}

#endif

}  // namespace sandbox
