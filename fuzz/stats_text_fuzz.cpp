// libFuzzer target for the stats-file reader. Any text either converts or fails with one of the
// reader's own errors; a text that converts must survive being written and read again unchanged,
// and the per-pack text kept between saves must agree with the full serialization.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "persistence/StatsText.h"
#include "persistence/StatsTextCache.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    LifetimeStore store;
    try {
        store = DeserializePersistentStats(input);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    const std::string text = SerializePersistentStats(store);
    Require(SerializePersistentStats(DeserializePersistentStats(text)) == text);
    StatsTextCache cache;
    Require(cache.Serialize(store) == text);
    return 0;
}
