// The plugin module as the host sees it after loading it: its three undecorated exports, the
// 64-byte descriptor, and the one plugin object behind getPlugin.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "HalvarenVersion.h"
#include "sandbox/host/DynamicLibrary.h"
#include "sdk/BakkesModPlugin.h"
#include "sdk/PluginSettingsWindow.h"
#include "tests/support/BuildPaths.h"

namespace {

using PluginHandle = std::shared_ptr<BakkesModPlugin>;

// Works on the module's raw symbols without a host, so the tests call getPlugin and deleteMe
// themselves and read the descriptor byte by byte.
class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library_ = sandbox::DynamicLibrary::Open(PluginModulePath(), error);
        ASSERT_TRUE(library_) << error;
        // Symbol gives an untyped address, so the signatures here must match the module's own.
        // getPlugin returns an integer that is the address of a shared_ptr, not of the plugin
        // object.
        get_plugin_ = reinterpret_cast<std::uintptr_t (*)()>(library_->Symbol("getPlugin"));
        delete_me_ = reinterpret_cast<void (*)()>(library_->Symbol("deleteMe"));
        descriptor_ = static_cast<const unsigned char*>(library_->Symbol("exports"));
        ASSERT_NE(get_plugin_, nullptr);
        ASSERT_NE(delete_me_, nullptr);
        ASSERT_NE(descriptor_, nullptr);
    }
    void TearDown() override {
        // Runs even when an assertion in SetUp failed, hence the null check. It also comes before
        // library_ is destroyed, while the module's code can still be called.
        if (delete_me_) delete_me_();
    }

    template <typename T>
    T At(size_t offset) const {
        // Copying the bytes avoids any demand on alignment or type at that address. T must be
        // trivially copyable, and the caller keeps offset + sizeof(T) within the 64 bytes.
        T value;
        std::memcpy(&value, descriptor_ + offset, sizeof value);
        return value;
    }
    // A reference to the module's own shared_ptr: using it leaves the count alone, while copying
    // it adds a reference.
    PluginHandle& Instance() const { return *reinterpret_cast<PluginHandle*>(get_plugin_()); }

    // Owns the loaded module; the three raw pointers below point into it and are valid only while
    // it stays loaded.
    std::unique_ptr<sandbox::DynamicLibrary> library_;
    std::uintptr_t (*get_plugin_)() = nullptr;
    void (*delete_me_)() = nullptr;
    const unsigned char* descriptor_ = nullptr;
};

TEST_F(LoadedModule, DescriptorHoldsTheTablesValuesAtTheirOffsets) {
    EXPECT_EQ(At<std::int32_t>(0), 95);
    // The pointer at 8 needs 8-byte alignment, so the 4-byte integer at 0 is followed by 4 bytes
    // of padding; the integer at 40 is followed by the same before the pointer at 48.
    EXPECT_EQ(At<std::int32_t>(4), 0);  // padding
    std::string source = At<const char*>(8);
    EXPECT_TRUE(source.ends_with("Halvaren.cpp")) << source;
#if defined(_WIN32)  // cross-built: the path is the Linux build machine's
    EXPECT_TRUE(source.starts_with('/') || std::filesystem::path(source).is_absolute()) << source;
#else
    EXPECT_TRUE(std::filesystem::path(source).is_absolute()) << source;
#endif
    EXPECT_STREQ(At<const char*>(16), "Halvaren");
    EXPECT_STREQ(At<const char*>(24), "Halvaren");
    EXPECT_STREQ(At<const char*>(32), HALVAREN_VERSION);  // major.minor.patch of the project
    EXPECT_EQ(At<std::int32_t>(40), 2);
    EXPECT_EQ(At<std::int32_t>(44), 0);  // padding
    EXPECT_EQ(At<void*>(48), reinterpret_cast<void*>(get_plugin_));
    EXPECT_EQ(At<void*>(56), reinterpret_cast<void*>(delete_me_));
}

// The host links against the plugin base's special members from the module itself.
TEST_F(LoadedModule, ExportsThePluginBasesSpecialMembers) {
    // These are Itanium C++ ABI names: 15 is the length of the class name, C1 and D1 are the
    // complete-object constructor and destructor, and aS is operator=. Renaming the class changes
    // every one.
    const char* const kMembers[] = {
        "_ZN15BakkesModPluginC1Ev",     // default construction
        "_ZN15BakkesModPluginC1ERKS_",  // copy construction
        "_ZN15BakkesModPluginC1EOS_",   // move construction
        "_ZN15BakkesModPluginaSERKS_",  // copy assignment
        "_ZN15BakkesModPluginaSEOS_",   // move assignment
        "_ZN15BakkesModPluginD1Ev",     // destruction
    };
    for (const char* member : kMembers) EXPECT_NE(library_->Symbol(member), nullptr) << member;
}

TEST_F(LoadedModule, GetPluginGivesTheSameAddressAndObjectEveryTime) {
    std::uintptr_t first = get_plugin_();
    BakkesModPlugin* object = reinterpret_cast<PluginHandle*>(first)->get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(get_plugin_(), first);
    EXPECT_EQ(reinterpret_cast<PluginHandle*>(first)->get(), object);
    // The count of 1 is the module's own reference: handing out the address adds none.
    EXPECT_EQ(reinterpret_cast<PluginHandle*>(first)->use_count(), 1);
}

TEST_F(LoadedModule, DeleteMeDropsTheModulesReferenceAndIsHarmlessTwice) {
    PluginHandle held = Instance();  // the host's own reference keeps the object alive
    // One reference is the module's and one is held; deleteMe drops the first, and a second call
    // has nothing left to drop.
    EXPECT_EQ(held.use_count(), 2);
    delete_me_();
    EXPECT_EQ(held.use_count(), 1);
    delete_me_();
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(LoadedModule, ANewObjectAfterDeleteMeIsCreatedWithoutHandles) {
    // Holding the old object keeps its memory in use, so the new one cannot be given the same
    // address and the comparison below means something.
    PluginHandle old_object = Instance();
    delete_me_();
    PluginHandle fresh = Instance();
    ASSERT_NE(fresh.get(), old_object.get());
    EXPECT_EQ(fresh->cvar_manager, nullptr);
    EXPECT_EQ(fresh->game_wrapper, nullptr);
}

TEST_F(LoadedModule, ThePluginObjectIsItsOwnSettingsPage) {
    // The cast asks the object's run-time type, so it succeeds only if the module's plugin class
    // also derives from PluginSettingsWindow.
    auto* page = dynamic_cast<PluginSettingsWindow*>(Instance().get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPluginName(), "Halvaren");
}

}  // namespace
