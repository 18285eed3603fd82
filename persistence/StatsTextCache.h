#pragma once
// The stats text of the last save, kept per pack, so that a save after one outcome re-encodes
// only the pack whose bests changed. The text it gives is always SerializePersistentStats's.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "persistence/PacksChanged.h"
#include "stats/ShotStats.h"

class StatsTextCache {
public:
    // The text of the whole store; packs whose persisted fields are unchanged are not encoded
    // again. The text is kept, and stays valid, until the next call. `may_differ` names every
    // pack whose records may differ from the store of the last call: the records of the others
    // are not looked at (packs that came or went are always seen).
    const std::string& Serialize(const LifetimeStore& store,
                                 PacksChanged may_differ = PacksChanged::All());
    // The packs encoded again or dropped by the calls since the last take.
    PacksChanged TakeEncoded() { return std::exchange(encoded_, PacksChanged()); }

private:
    // What the file keeps of one shot, floats by their bits so that any change is seen.
    struct PersistedShot {
        std::int32_t shot;
        std::int32_t best_successes;
        std::int32_t attempts_at_best;
        std::uint32_t best_total_bits;
        std::uint32_t best_success_bits;
        std::uint32_t best_min_bits;
        bool operator==(const PersistedShot&) const = default;
    };
    struct EncodedPack {
        std::vector<PersistedShot> shots;  // as encoded in `text`
        std::string text;                  // every record with its ";"
    };

    static PersistedShot Persisted(std::int32_t shot, const ShotStats& stats);
    static bool Matches(const std::vector<PersistedShot>& cached, const ShotTable& shots);
    static void Encode(EncodedPack& pack, const std::string& name, const ShotTable& shots);
    // Every pack of the store, and only those; the packs changed go to `encoded_`.
    void Refresh(const LifetimeStore& store, const PacksChanged& may_differ);

    std::map<std::string, EncodedPack> packs_;
    PacksChanged encoded_;
    std::string text_;  // kept so that its memory is reused from one save to the next
};
