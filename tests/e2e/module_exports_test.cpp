// The plugin module as the host sees it after loading it: its three undecorated exports, the
// 64-byte descriptor, and the one plugin object behind getPlugin.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "Halvaren.h"
#include "sandbox/DynamicLibrary.h"
#include "tests/support/BuildPaths.h"

namespace {

using PluginHandle = std::shared_ptr<BakkesModPlugin>;

// The plugin's fields, read and written with the plugin's own class declaration. UBSan's vptr
// check is off in these two: it needs the class's type information, which only the module has.
#if defined(__GNUC__)
#define HALVAREN_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
#else
#define HALVAREN_NO_VPTR_CHECK
#endif

HALVAREN_NO_VPTR_CHECK std::string DescribeFields(BakkesModPlugin& object) {
    auto& plugin = static_cast<Halvaren&>(object);
    std::ostringstream text;
    text << "stats_file_path=" << plugin.stats_file_path
         << " plugin_enabled=" << plugin.plugin_enabled << " max_attempts=" << plugin.max_attempts
         << " current_shot=" << plugin.current_shot
         << " self_reset_pending=" << plugin.self_reset_pending
         << " current_boost=" << plugin.current_boost
         << " show_consistency=" << plugin.show_consistency << " show_boost=" << plugin.show_boost
         << " lifetime_store=" << plugin.lifetime_store.size()
         << " active_pack=" << plugin.active_pack << " window_open=" << plugin.window_open
         << " text_x=" << plugin.text_x << " text_y=" << plugin.text_y
         << " text_scale=" << plugin.text_scale << " session_table=" << plugin.session_table.size();
    return text.str();
}

HALVAREN_NO_VPTR_CHECK void SetRunFields(BakkesModPlugin& object) {
    auto& plugin = static_cast<Halvaren&>(object);
    plugin.max_attempts = 99;
    plugin.active_pack = "Old";
    plugin.session_table[0].attempts = 3;
}

class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library_ = sandbox::DynamicLibrary::Open(PluginModulePath(), error);
        ASSERT_TRUE(library_) << error;
        get_plugin_ = reinterpret_cast<std::uintptr_t (*)()>(library_->Symbol("getPlugin"));
        delete_me_ = reinterpret_cast<void (*)()>(library_->Symbol("deleteMe"));
        descriptor_ = static_cast<const unsigned char*>(library_->Symbol("exports"));
        ASSERT_NE(get_plugin_, nullptr);
        ASSERT_NE(delete_me_, nullptr);
        ASSERT_NE(descriptor_, nullptr);
    }
    void TearDown() override {
        if (delete_me_) delete_me_();
    }

    template <typename T>
    T At(size_t offset) const {
        T value;
        std::memcpy(&value, descriptor_ + offset, sizeof value);
        return value;
    }
    PluginHandle& Instance() const { return *reinterpret_cast<PluginHandle*>(get_plugin_()); }

    std::unique_ptr<sandbox::DynamicLibrary> library_;
    std::uintptr_t (*get_plugin_)() = nullptr;
    void (*delete_me_)() = nullptr;
    const unsigned char* descriptor_ = nullptr;
};

TEST_F(LoadedModule, DescriptorHoldsTheTablesValuesAtTheirOffsets) {
    EXPECT_EQ(At<std::int32_t>(0), 95);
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
    EXPECT_STREQ(At<const char*>(32), "1.0.0");
    EXPECT_EQ(At<std::int32_t>(40), 2);
    EXPECT_EQ(At<std::int32_t>(44), 0);  // padding
    EXPECT_EQ(At<void*>(48), reinterpret_cast<void*>(get_plugin_));
    EXPECT_EQ(At<void*>(56), reinterpret_cast<void*>(delete_me_));
}

// The host links against the plugin base's special members from the module itself.
TEST_F(LoadedModule, ExportsThePluginBasesSpecialMembers) {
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
    EXPECT_EQ(reinterpret_cast<PluginHandle*>(first)->use_count(), 1);
}

TEST_F(LoadedModule, DeleteMeDropsTheModulesReferenceAndIsHarmlessTwice) {
    PluginHandle held = Instance();  // the host's own reference keeps the object alive
    EXPECT_EQ(held.use_count(), 2);
    delete_me_();
    EXPECT_EQ(held.use_count(), 1);
    delete_me_();
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(LoadedModule, ANewObjectAfterDeleteMeHasTheInitialValues) {
    PluginHandle old_object = Instance();
    SetRunFields(*old_object);
    delete_me_();
    PluginHandle fresh = Instance();
    ASSERT_NE(fresh.get(), old_object.get());
    EXPECT_EQ(fresh->cvar_manager, nullptr);
    EXPECT_EQ(fresh->game_wrapper, nullptr);
    EXPECT_EQ(DescribeFields(*fresh),
              "stats_file_path= plugin_enabled=0 max_attempts=10 current_shot=0 "
              "self_reset_pending=0 current_boost=0 show_consistency=1 show_boost=0 "
              "lifetime_store=0 active_pack= window_open=0 text_x=100 text_y=200 text_scale=2 "
              "session_table=0");
}

TEST_F(LoadedModule, ThePluginObjectIsItsOwnSettingsPage) {
    auto* page = dynamic_cast<PluginSettingsWindow*>(Instance().get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPluginName(), "Halvaren");
}

}  // namespace
