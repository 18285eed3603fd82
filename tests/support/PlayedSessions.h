#pragma once
// Sandbox scripts that more than one end-to-end suite plays.

// Two goals with some boost and a miss on shot 1 of the three-shot pack "Aerial Basics": a best of
// 2 in 3 attempts.
inline constexpr const char* kPlayedSession = R"(hv_plugin_enabled 1
sim_training "Aerial Basics" 3
sim_attempt
sim_boost 0.1
sim_goal
sim_wait 1
sim_attempt
sim_boost 0.2
sim_goal
sim_wait 1
sim_attempt
sim_explode
sim_wait 1
)";
