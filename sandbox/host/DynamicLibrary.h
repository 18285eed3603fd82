#pragma once
// A loaded module and the addresses of its exports: the one place that knows the platform's
// loader (dlopen on Linux, LoadLibrary on Windows).
#include <filesystem>
#include <memory>
#include <string>

namespace sandbox {

class DynamicLibrary {
public:
    // Null, with the loader's reason in `error`, when the module cannot be loaded.
    static std::unique_ptr<DynamicLibrary> Open(const std::filesystem::path& file,
                                                std::string& error);
    ~DynamicLibrary();  // unloads the module
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    void* Symbol(const char* name);  // null when the module does not export `name`

private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// The module file name of a plugin called `stem` on this platform: "Halvaren.so", "Halvaren.dll".
std::string ModuleFileName(const std::string& stem);

}  // namespace sandbox
