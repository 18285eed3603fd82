/*
 * Gathers a plugin's two functions and its descriptor, from a library it loads or straight from
 * the caller.
 */
#include "sandbox/host/PluginModule.h"

#include <cctype>

namespace sandbox {

std::optional<PluginModule> PluginModule::Open(const std::filesystem::path& file,
                                               std::string& error) {
    std::unique_ptr<DynamicLibrary> library = DynamicLibrary::Open(file, error);
    if (!library) return std::nullopt;
    PluginEntryPoints entry_points;
    entry_points.get_plugin =
        reinterpret_cast<std::uintptr_t (*)()>(library->Symbol(kCreatePluginExport));
    entry_points.delete_me = reinterpret_cast<void (*)()>(library->Symbol(kDestroyPluginExport));
    entry_points.descriptor =
        static_cast<const PluginDescriptor*>(library->Symbol(kDescriptorExport));
    // Only the first gap in this order is reported: if both functions are absent, the error names
    // the create export.
    const char* missing = !entry_points.get_plugin   ? kCreatePluginExport
                          : !entry_points.delete_me  ? kDestroyPluginExport
                          : !entry_points.descriptor ? kDescriptorExport
                                                     : nullptr;
    if (missing != nullptr) {
        error = file.string() + " does not export " + missing;
        return std::nullopt;
    }
    // The library travels with the pointers because they are valid only while it is loaded; the
    // early return above unloads it instead.
    return PluginModule(std::move(library), entry_points);
}

PluginModule PluginModule::InProcess(PluginEntryPoints entry_points) {
    return PluginModule(nullptr, entry_points);
}

std::string PluginModule::name() const {
    const PluginDescriptor* descriptor = entry_points_.descriptor;
    // InProcess checks nothing, so the descriptor or its class name may be null, which gives an
    // empty name.
    std::string name = descriptor && descriptor->class_name ? descriptor->class_name : "";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace sandbox
