#pragma once
// Shots as the user counts them: the zero-based index plus one.
#include <cstdint>

// Wide enough that the last index a pack or the playlist can report still has a number.
inline std::int64_t ShotNumber(std::int32_t shot_index) {
    return static_cast<std::int64_t>(shot_index) + 1;
}
