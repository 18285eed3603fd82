// Hooks and drawables: each plugin instance removes only its own, and changes made while the
// game function's hooks run take effect from the next call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sandbox/host/HookTable.h"

namespace {

using sandbox::HookTable;
using ::testing::ElementsAre;

class HookTableTest : public ::testing::Test {
protected:
    // The name is captured by value because the parameter is gone when the hook runs; the captured
    // fixture holds the ran list, which shows which hooks ran and in what order.
    GameWrapper::EventCallback Plain(std::string name) {
        return [this, name](std::string) { ran.push_back(name); };
    }
    GameWrapper::CallerEventCallback Post(std::string name) {
        return [this, name](std::uintptr_t, void*, std::string) { ran.push_back(name); };
    }

    HookTable table;
    std::vector<std::string> ran;
};

TEST_F(HookTableTest, PlainHooksRunBeforeTheFunctionAndPostHooksAfter) {
    // Registered before the plain hook, yet it runs last: the kind of hook decides its place, not
    // the order of registration.
    table.HookPost(1, "E", Post("post"));
    table.Hook(1, "E", Plain("plain"));
    table.Hook(1, "Other", Plain("other"));
    table.Raise("E", 0, nullptr, [&] { ran.push_back("function"); });
    EXPECT_THAT(ran, ElementsAre("plain", "function", "post"));
}

TEST_F(HookTableTest, UnhookRemovesOnlyThatOwnersHooksOfThatEvent) {
    table.Hook(1, "E", Plain("1 plain"));
    table.HookPost(1, "E", Post("1 post"));
    table.Hook(1, "F", Plain("1 F"));
    table.Hook(2, "E", Plain("2 plain"));
    // Takes both the plain and the post hook of owner 1 on E; its hook on F and owner 2's hook on
    // E stay.
    table.Unhook(1, "E");
    table.Raise("E", 0, nullptr);
    table.Raise("F", 0, nullptr);
    EXPECT_THAT(ran, ElementsAre("2 plain", "1 F"));
}

TEST_F(HookTableTest, RemoveDrawablesRemovesOnlyThatOwnersDrawables) {
    table.AddDrawable(1, [&](CanvasWrapper) { ran.push_back("1"); });
    table.AddDrawable(2, [&](CanvasWrapper) { ran.push_back("2"); });
    table.AddDrawable(1, [&](CanvasWrapper) { ran.push_back("1 again"); });
    table.Draw(CanvasWrapper(nullptr));
    table.RemoveDrawables(1);
    table.Draw(CanvasWrapper(nullptr));
    EXPECT_THAT(ran, ElementsAre("1", "2", "1 again", "2"));
}

TEST_F(HookTableTest, AHookRemovedDuringACallDoesNotRunAndOneAddedRunsNextTime) {
    // Owner 2's hook is removed before its turn comes, so it is skipped in this same call, while
    // owner 3's has to wait for the next one.
    table.Hook(1, "E", [&](std::string) {
        ran.push_back("first");
        table.Unhook(2, "E");
        table.Hook(3, "E", Plain("added"));
    });
    table.Hook(2, "E", Plain("removed"));
    table.Raise("E", 0, nullptr);
    EXPECT_THAT(ran, ElementsAre("first"));
    ran.clear();
    // Without this the second call would run the first hook again and add another hook for owner
    // 3.
    table.Unhook(1, "E");
    table.Raise("E", 0, nullptr);
    EXPECT_THAT(ran, ElementsAre("added"));
}

TEST_F(HookTableTest, AHookMayRemoveItselfWhileRunning) {
    int calls = 0;
    table.Hook(1, "E", [&](std::string) {
        table.Unhook(1, "E");
        ++calls;  // runs after its own removal: the callable must still be alive
    });
    table.Raise("E", 0, nullptr);
    // The second call finds no hook left, so the count stays at 1.
    table.Raise("E", 0, nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
