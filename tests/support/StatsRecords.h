/*
 * Builds expected records and compares records, tables and whole stores. SameTable walks two
 * tables and hands each pair of records to SameRecord, which compares floats through SameBits and
 * prints both sides with Describe when they differ. PacksThatDiffer takes another route: it
 * compares the serialized text, so what counts there is what the stats file would hold.
 */
#pragma once
// Records built by hand, and compared bit for bit, so that the two sentinels of the minimum
// fields (FLT_MAX and infinity) are told apart and a NaN equals itself. Use as
// EXPECT_TRUE(SameRecord(got, expected)).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>

#include "persistence/StatsText.h"
#include "stats/ShotStats.h"

// A record with only the lifetime fields set, as the stats file keeps it.
inline ShotStats Bests(std::int32_t best_successes, std::int32_t attempts_at_best, float total,
                       float success, float least) {
    // Fields not named here keep their defaults, so the run part equals that of a fresh ShotStats.
    // The names must follow the order in which the struct declares them, or this does not compile.
    return {.lifetime_best_successes = best_successes,
            .lifetime_attempts_at_best = attempts_at_best,
            .lifetime_best_total_boost = total,
            .lifetime_best_success_boost = success,
            .lifetime_best_min_boost = least};
}

// The packs whose persisted records differ between two stores, or that only one holds.
inline std::set<std::string> PacksThatDiffer(const LifetimeStore& a, const LifetimeStore& b) {
    std::set<std::string> packs;
    for (const auto& [name, shots] : a) {
        // Each pack is wrapped in a store of its own before serializing, so a difference is pinned
        // to one name. The end check must come first, because the second operand reads through the
        // iterator.
        const auto other = b.find(name);
        if (other == b.end() || SerializePersistentStats({{name, shots}}) !=
                                    SerializePersistentStats({{name, other->second}}))
            packs.insert(name);
    }
    // Packs held by both stores were compared above, so this pass looks just for names missing
    // from the first.
    for (const auto& [name, shots] : b) {
        if (a.count(name) == 0) packs.insert(name);
    }
    return packs;
}

namespace stats_records {

// Stricter than == for zeroes: 0.0f and -0.0f differ in the sign bit and count as different.
inline bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline std::string Describe(const ShotStats& s) {
    // Six decimals are printed, so two floats that differ in bits can read alike: 1e-45f and 0.0f
    // both show as 0.000000.
    auto f = [](float value) { return std::to_string(value); };
    return "run " + std::to_string(s.attempts) + " att, " + std::to_string(s.successes) +
           " succ, total " + f(s.total_boost) + ", success " + f(s.success_boost) + ", min " +
           f(s.min_boost) + " | best " + std::to_string(s.lifetime_best_successes) + " succ at " +
           std::to_string(s.lifetime_attempts_at_best) + " att, total " +
           f(s.lifetime_best_total_boost) + ", success " + f(s.lifetime_best_success_boost) +
           ", min " + f(s.lifetime_best_min_boost);
}

inline testing::AssertionResult SameRecord(const ShotStats& got, const ShotStats& expected) {
    const bool same =
        got.attempts == expected.attempts && got.successes == expected.successes &&
        SameBits(got.total_boost, expected.total_boost) &&
        SameBits(got.success_boost, expected.success_boost) &&
        SameBits(got.min_boost, expected.min_boost) &&
        got.lifetime_best_successes == expected.lifetime_best_successes &&
        got.lifetime_attempts_at_best == expected.lifetime_attempts_at_best &&
        SameBits(got.lifetime_best_total_boost, expected.lifetime_best_total_boost) &&
        SameBits(got.lifetime_best_success_boost, expected.lifetime_best_success_boost) &&
        SameBits(got.lifetime_best_min_boost, expected.lifetime_best_min_boost);
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "\n     got " << Describe(got) << "\nexpected " << Describe(expected);
}

inline testing::AssertionResult SameTable(const ShotTable& got, const ShotTable& expected) {
    // Equal sizes are what allow the loop below to test one iterator for the end while advancing
    // both.
    if (got.size() != expected.size()) {
        return testing::AssertionFailure()
               << "got " << got.size() << " shots, expected " << expected.size();
    }
    for (auto g = got.begin(), e = expected.begin(); g != got.end(); ++g, ++e) {
        // Pairs are matched by position, so a missing shot appears as a shifted key: shots 0 and 2
        // against 0 and 1 report "got shot 2 where shot 1 was expected".
        if (g->first != e->first) {
            return testing::AssertionFailure()
                   << "got shot " << g->first << " where shot " << e->first << " was expected";
        }
        if (auto same = SameRecord(g->second, e->second); !same) {
            return testing::AssertionFailure() << "shot " << g->first << ":" << same.message();
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace stats_records
