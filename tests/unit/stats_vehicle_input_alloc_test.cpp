// The boost counter runs for every input tick of every car on the game's thread: with boost held
// on a 50-shot pack it must not touch the heap and must not log.
//
// Heap allocations are counted only inside an AllocationCounter's scope, so the other tests of
// this binary are not disturbed. Under AddressSanitizer its allocator hooks do the counting;
// otherwise this file replaces the global operator new, forwarding to malloc as the library does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Halvaren.h"
#include "plugin/GameEvents.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void NoteAllocation() {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}

#if defined(__SANITIZE_ADDRESS__)
void OnMalloc(const volatile void*, std::size_t) {
    NoteAllocation();
}
void OnFree(const volatile void*) {}
#endif

class AllocationCounter {
public:
    AllocationCounter() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed =
            (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
        (void)installed;
#endif
        allocations = 0;
        counting = true;
    }
    ~AllocationCounter() {
        counting = false;
    }
    long count() const {
        return allocations.load();
    }
};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    NoteAllocation();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    NoteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
#if defined(_WIN32)  // no aligned_alloc there; these blocks go back through _aligned_free
    if (void* memory = _aligned_malloc(rounded == 0 ? align : rounded, align)) return memory;
#else
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
#endif
    throw std::bad_alloc();
}
// These deletes free what the news above took from malloc; GCC cannot see that once it inlines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
#if defined(_WIN32)
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
#if defined(_WIN32)
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}
#pragma GCC diagnostic pop
#endif

namespace {

// A host whose game is custom training with a 50-shot pack and a car holding boost. One object
// plays the game state, the training editor and the car.
class HeldBoostGame : public GameWrapper, public GameObjectBackend {
public:
    void HookEvent(std::string, EventCallback) override {}
    void UnhookEvent(std::string) override {}
    void SetTimeout(TimeoutCallback, float) override {}
    void RegisterDrawable(DrawableCallback) override {}
    void UnregisterDrawables() override {}
    bool IsInCustomTraining() override { return true; }
    ServerWrapper GetCurrentGameState() override { return ServerWrapper(address()); }
    CarWrapper GetLocalCar() override { return CarWrapper(address()); }
    std::filesystem::path GetBakkesModPath() override { return {}; }

    int GetRoundNum() override { return 49; }  // the last shot: the deepest look-up
    int GetTotalRounds() override { return 50; }
    std::string GetTrainingFileName() override { return "Fifty Shots"; }
    ControllerInput GetInput() override {
        ControllerInput input;
        input.Throttle = 1.0f;
        input.flags = ControllerInput::kHoldingBoost | ControllerInput::kActivateBoost;
        return input;
    }

protected:
    void HookEventWithCallerPostRaw(std::string, CallerEventCallback) override {}

private:
    std::uintptr_t address() {
        return reinterpret_cast<std::uintptr_t>(static_cast<GameObjectBackend*>(this));
    }
};

class CountingConsole : public CVarManagerWrapper {
public:
    void log(std::string) override { ++lines; }
    CVarWrapper registerCvar(std::string, std::string, std::string, bool, bool, float, bool, float,
                             bool) override {
        return CVarWrapper();
    }
    CVarWrapper getCvar(std::string) override { return CVarWrapper(); }
    bool registerNotifier(std::string, NotifierCallback, std::string, unsigned char) override {
        return false;
    }
    void executeCommand(std::string, bool) override {}

    int lines = 0;
};

TEST(VehicleInputCost, BoostHeldOnAFiftyShotPackNeitherAllocatesNorLogs) {
    Halvaren plugin;
    auto console = std::make_shared<CountingConsole>();
    plugin.cvar_manager = console;
    plugin.game_wrapper = std::make_shared<HeldBoostGame>();
    plugin.plugin_enabled = true;
    plugin.InitializeSessionStats();
    plugin.OnTrainingShotAttempt();
    ASSERT_EQ(plugin.session_table.size(), 50u);
    ASSERT_EQ(plugin.current_shot, 49);
    ASSERT_EQ(plugin.session_table.at(49).attempts, 1);

    constexpr int kTicks = 600;  // five seconds of input at 120 ticks a second
    std::vector<std::string> event_names(kTicks, kVehicleInputEvent);
    const int lines_before = console->lines;
    long counted = 0;
    {
        AllocationCounter counter;
        for (std::string& name : event_names) plugin.OnVehicleInput(std::move(name));
        counted = counter.count();
    }
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(console->lines, lines_before);
    EXPECT_GT(plugin.current_boost, 100.0f) << "the measured ticks must reach the boost counter";
}

// The counter itself must see what it is there to catch.
TEST(VehicleInputCost, AllocationCounterSeesAnAllocation) {
    long counted = 0;
    {
        AllocationCounter counter;
        auto value = std::make_unique<std::string>(64, 'x');
        counted = counter.count();
    }
    EXPECT_GE(counted, 1);
}

}  // namespace
