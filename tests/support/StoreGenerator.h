#pragma once
// Lifetime stores made from a seed, for the round-trip and cache properties: names of any bytes
// (the separators and "%" often), shot indices over the whole signed range, floats of every
// magnitude and the special values a store holds (the two sentinels, zeroes of both signs,
// subnormals).
#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "stats/ShotStats.h"

class StoreGenerator {
public:
    explicit StoreGenerator(std::uint32_t seed) : random_(seed) {}

    std::string Name() {
        std::string name(Below(12), ' ');
        for (char& byte : name) {
            byte = Below(8) == 0 ? ";|%"[Below(3)] : static_cast<char>(Below(256));
        }
        return name;
    }

    std::int32_t Int() {
        switch (Below(3)) {
            case 0:
                return static_cast<std::int32_t>(Below(21)) - 10;
            case 1:
                return static_cast<std::int32_t>(random_());
            default:
                return Below(2) ? std::numeric_limits<std::int32_t>::max()
                                : std::numeric_limits<std::int32_t>::min();
        }
    }

    float Float() {
        const float specials[] = {0.0f,    -0.0f,  FLT_MAX, -FLT_MAX,  kInf,        -kInf,
                                  FLT_MIN, 1e-45f, 0.5f,    8.333333f, 0.277777775f};
        switch (Below(4)) {
            case 0:
                return specials[Below(std::size(specials))];
            case 1:
                return static_cast<float>(Below(100000)) / 64.0f;  // exact in six decimals
            case 2:
                return std::uniform_real_distribution<float>(0.0f, 500.0f)(random_);
            default: {
                const float magnitude =
                    std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(random_),
                               static_cast<int>(Below(250)) - 125);
                return Below(2) ? magnitude : -magnitude;
            }
        }
    }

    ShotStats Record() {
        ShotStats stats;
        stats.attempts = Int();  // run fields are never written
        stats.total_boost = Float();
        stats.lifetime_best_successes = Int();
        stats.lifetime_attempts_at_best = Int();
        stats.lifetime_best_total_boost = Float();
        stats.lifetime_best_success_boost = Float();
        stats.lifetime_best_min_boost = Float();
        return stats;
    }

    ShotTable Shots() {
        ShotTable shots;
        for (std::uint32_t n = Below(6); n > 0; --n) shots[Int()] = Record();
        return shots;
    }

    LifetimeStore Store() {
        LifetimeStore store;
        for (std::uint32_t n = Below(5); n > 0; --n) store[Name()] = Shots();
        return store;
    }

    std::uint32_t Below(std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random_);
    }

private:
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    std::mt19937 random_;
};
