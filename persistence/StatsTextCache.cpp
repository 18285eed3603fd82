/*
 * Builds the stats text from one kept piece per pack, encoding a piece again only when its pack is
 * new or its persisted fields changed. Serialize has Refresh bring the pieces level with the
 * store, then joins them in map order. Names of packs encoded or dropped gather in encoded_ across
 * calls until they are taken.
 */
#include "persistence/StatsTextCache.h"

#include <bit>

#include "persistence/StatsText.h"

StatsTextCache::PersistedShot StatsTextCache::Persisted(std::int32_t shot, const ShotStats& stats) {
    // By its bits a NaN equals itself, so it does not force a new encoding at every save, while
    // 0.0 and -0.0 differ.
    return {shot,
            stats.lifetime_best_successes,
            stats.lifetime_attempts_at_best,
            std::bit_cast<std::uint32_t>(stats.lifetime_best_total_boost),
            std::bit_cast<std::uint32_t>(stats.lifetime_best_success_boost),
            std::bit_cast<std::uint32_t>(stats.lifetime_best_min_boost)};
}

bool StatsTextCache::Matches(const std::vector<PersistedShot>& cached, const ShotTable& shots) {
    if (cached.size() != shots.size()) return false;
    auto kept = cached.begin();
    for (const auto& [shot, stats] : shots) {
        if (!(*kept++ == Persisted(shot, stats))) return false;
    }
    return true;
}

void StatsTextCache::Encode(EncodedPack& pack, const std::string& name, const ShotTable& shots) {
    pack.shots.clear();
    pack.text.clear();
    for (const auto& [shot, stats] : shots) {
        pack.shots.push_back(Persisted(shot, stats));
        AppendShotRecord(pack.text, name, shot, stats);
    }
}

void StatsTextCache::Refresh(const LifetimeStore& store, const PacksChanged& may_differ) {
    const auto note = [this](const std::string& name) { encoded_.Add(name); };
    const auto drop = [&](std::map<std::string, EncodedPack>::iterator pack) {
        note(pack->first);
        return packs_.erase(pack);
    };
    auto cached = packs_.begin();
    // With A and C cached and B and C stored, A is dropped, B is inserted before C, and C is
    // compared only if may_differ contains it.
    for (const auto& [name, shots] : store) {
        // Both maps share one order, so packs no longer stored are passed on the way.
        while (cached != packs_.end() && cached->first < name) cached = drop(cached);
        if (cached == packs_.end() || cached->first != name) {
            cached = packs_.emplace_hint(cached, name, EncodedPack{});
            Encode(cached->second, name, shots);
            note(name);
        } else if (may_differ.Contains(name) && !Matches(cached->second.shots, shots)) {
            Encode(cached->second, name, shots);
            note(name);
        }
        // Here cached stands on a pack still stored; without this step the next drop would erase
        // it.
        ++cached;
    }
    while (cached != packs_.end()) cached = drop(cached);
}

const std::string& StatsTextCache::Serialize(const LifetimeStore& store, PacksChanged may_differ) {
    Refresh(store, may_differ);
    text_.clear();
    for (const auto& [name, pack] : packs_) text_ += pack.text;
    if (!text_.empty()) text_.pop_back();  // no separator after the last record
    return text_;
}
