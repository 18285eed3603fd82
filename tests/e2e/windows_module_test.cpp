// The Windows module as the host finds it: the PE export table, the DLLs it needs, and its
// version resource read back through the Windows API. (The descriptor and the plugin object
// behind getPlugin are checked on every platform by module_exports_test.cpp.)
#if defined(_WIN32)

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HalvarenVersion.h"
#include "tests/support/BuildPaths.h"

namespace {

// Lets a unique_ptr own the module handle; unique_ptr skips the call for a null handle, so a
// failed load frees nothing.
struct ModuleCloser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LoadedModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser>;

// Loads the module into the test process and reads its PE structures straight from the mapped
// image. Since the loader has laid the sections out at their virtual addresses, an RVA is simply
// an offset from Base(), with no translation through the section table as a file on disk would
// need.
class WindowsModule : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading also resolves the module's own imports, so a missing DLL already fails here,
        // with the Windows error code in the message.
        module_.reset(LoadLibraryW(PluginModulePath().c_str()));
        ASSERT_NE(module_, nullptr) << "LoadLibrary failed with error " << GetLastError();
    }

    const std::uint8_t* Base() const {
        return reinterpret_cast<const std::uint8_t*>(module_.get());
    }
    // The DOS header at the base holds in e_lfanew the offset of the NT headers. The 64-bit layout
    // is assumed; the data directories would lie elsewhere in a 32-bit image.
    const IMAGE_NT_HEADERS64& Headers() const {
        const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
        return *reinterpret_cast<const IMAGE_NT_HEADERS64*>(Base() + dos.e_lfanew);
    }
    const IMAGE_DATA_DIRECTORY& Directory(int entry) const {
        return Headers().OptionalHeader.DataDirectory[entry];
    }
    const char* Text(DWORD rva) const { return reinterpret_cast<const char*>(Base() + rva); }
    void* Export(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(module_.get(), name));
    }

    // Walks the name table, an array of NumberOfNames RVAs that each lead to a null-terminated
    // string. A function exported by ordinal alone has no entry here. The texts are copied, so
    // they don't depend on the module staying loaded.
    std::vector<std::string> ExportedNames() const {
        const IMAGE_DATA_DIRECTORY& directory = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
        if (directory.Size == 0) return {};
        const auto& table =
            *reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(Base() + directory.VirtualAddress);
        const auto* names = reinterpret_cast<const DWORD*>(Base() + table.AddressOfNames);
        std::vector<std::string> texts;
        for (DWORD i = 0; i < table.NumberOfNames; ++i) texts.push_back(Text(names[i]));
        return texts;
    }

    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> dlls;
        const IMAGE_DATA_DIRECTORY& directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        if (directory.Size == 0) return dlls;
        auto* entry =
            reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Base() + directory.VirtualAddress);
        // The import table carries no count; a descriptor whose Name is zero ends it.
        for (; entry->Name != 0; ++entry) dlls.push_back(Text(entry->Name));
        return dlls;
    }

    // Everything Base(), Text() and Export() return points into this mapping, so it must stay
    // loaded until the test body is done.
    LoadedModule module_;
};

TEST_F(WindowsModule, IsA64BitDll) {
    EXPECT_EQ(Headers().FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_TRUE(Headers().FileHeader.Characteristics & IMAGE_FILE_DLL);
}

// The host looks the entry points up by their plain names; a decorated or mangled name (as a
// missing extern "C" or a stdcall suffix would give) is not found.
TEST_F(WindowsModule, ExportsTheEntryPointsUndecorated) {
    const std::vector<std::string> names = ExportedNames();
    // Each entry point must occur once exactly and inside no other export's name. With "getPlugin"
    // wanted, "getPlugin" raises the count, while "getPlugin@0" or "_Z9getPluginv" contains it and
    // fails.
    for (const char* wanted : {"getPlugin", "deleteMe", "exports"}) {
        int plain = 0;
        for (const std::string& name : names) {
            if (name == wanted)
                ++plain;
            else
                EXPECT_EQ(name.find(wanted), std::string::npos) << "decorated export " << name;
        }
        EXPECT_EQ(plain, 1) << wanted;
        // Asks the loader too, since this lookup by name is the one a host depends on.
        EXPECT_NE(Export(wanted), nullptr) << wanted;
    }
}

// A player's machine has no MinGW runtime: the module must carry libstdc++, libgcc and
// winpthread inside itself.
TEST_F(WindowsModule, NeedsNoMinGwRuntimeDll) {
    for (const std::string& dll : ImportedDlls()) {
        std::string lower = dll;
        // DLL names are case-insensitive on Windows, so they are compared in lower case. The cast
        // to unsigned char is needed because tolower is undefined for negative values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Searched for as parts of the name, because the real file names go on with version or
        // exception-model suffixes.
        for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread"})
            EXPECT_EQ(lower.find(runtime), std::string::npos) << "imports " << dll;
    }
}

// --- The version resource, as Explorer and the host read it ---

class VersionResource : public ::testing::Test {
protected:
    // Reads the resource from the file without loading the module as code. The first call gives
    // the size of the buffer, zero meaning failure, and the second fills it.
    void SetUp() override {
        const std::wstring file = PluginModulePath().wstring();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, data_.data()));
    }

    // Returns a pointer into data_, not a copy, so it holds only while data_ is neither resized
    // nor destroyed. A missing block and an empty value both give null. T must match what the
    // block stores, as nothing checks it.
    template <typename T>
    const T* Query(const std::wstring& block) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), block.c_str(), &value, &length) || length == 0)
            return nullptr;
        return static_cast<const T*>(value);
    }

    std::vector<std::uint8_t> data_;
};

TEST_F(VersionResource, FileAndProductVersionAreTheProjects) {
    constexpr DWORD kParts[] = {HALVAREN_VERSION_PARTS};
    const auto* fixed = Query<VS_FIXEDFILEINFO>(L"\\");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, (kParts[0] << 16) | kParts[1]);
    EXPECT_EQ(fixed->dwFileVersionLS, (kParts[2] << 16) | kParts[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, (kParts[0] << 16) | kParts[1]);
    EXPECT_EQ(fixed->dwProductVersionLS, (kParts[2] << 16) | kParts[3]);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionResource, StringsNameTheModule) {
    // Mirrors the resource's pair of 16-bit values, so the order and size of the fields must stay.
    struct Translation {
        WORD language;
        WORD code_page;
    };
    const auto* translation = Query<Translation>(L"\\VarFileInfo\\Translation");
    ASSERT_NE(translation, nullptr);
    wchar_t block[64];
    // The string table is named by language and code page as eight hex digits: 0x0409 and 0x04b0
    // give \StringFileInfo\040904b0\. That takes 25 characters and the terminator, well within the
    // 64.
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->code_page);
    const std::string narrow_version = HALVAREN_VERSION_FULL;
    // Widens character by character, which is right only while the version text is plain ASCII.
    // The rows below keep pointers into this string, so it must outlive them.
    const std::wstring full_version(narrow_version.begin(), narrow_version.end());
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } rows[] = {
        {L"OriginalFilename", L"Halvaren.dll"},
        {L"FileVersion", full_version.c_str()},
        {L"ProductVersion", full_version.c_str()},
        {L"ProductName", L"Halvaren"},
    };
    for (const auto& row : rows) {
        const wchar_t* value = Query<wchar_t>(std::wstring(block) + row.name);
        ASSERT_NE(value, nullptr) << "missing " << row.name;
        EXPECT_EQ(std::wstring(value), row.expected) << row.name;
    }
}

}  // namespace

#endif  // _WIN32
