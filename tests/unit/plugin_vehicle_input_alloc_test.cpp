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

#include "plugin/GameEvents.h"
#include "tests/support/FakeStatsHost.h"
#include "tests/support/PluginInternals.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator hooks; GCC ships the function but not its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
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

TEST(PluginVehicleInputCost, BoostHeldOnAFiftyShotPackNeitherAllocatesNorLogs) {
    stats_fake::Plugin fake;
    Halvaren& plugin = fake.plugin;
    plugin.InitializeSessionStats();
    plugin.OnTrainingShotAttempt();
    ASSERT_EQ(Internals(plugin).session_table.size(), 50u);
    ASSERT_EQ(Internals(plugin).current_shot, 49);
    ASSERT_EQ(Internals(plugin).session_table.at(49).attempts, 1);

    constexpr int kTicks = 600;  // five seconds of input at 120 ticks a second
    std::vector<std::string> event_names(kTicks, kVehicleInputEvent);
    const std::size_t lines_before = fake.console->lines.size();
    long counted = 0;
    {
        AllocationCounter counter;
        for (std::string& name : event_names) plugin.OnVehicleInput(std::move(name));
        counted = counter.count();
    }
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(fake.console->lines.size(), lines_before);
    EXPECT_GT(Internals(plugin).current_boost, 100.0f)
        << "the measured ticks must reach the boost counter";
}

// The counter itself must see what it is there to catch.
TEST(PluginVehicleInputCost, AllocationCounterSeesAnAllocation) {
    long counted = 0;
    {
        AllocationCounter counter;
        auto value = std::make_unique<std::string>(64, 'x');
        counted = counter.count();
    }
    EXPECT_GE(counted, 1);
}

}  // namespace
