#pragma once
// Where the window puts things when it opens, for the window and for the tests that drive it
// with a real mouse.

namespace sandbox {

inline constexpr const char* kWindowTitle = "Halvaren sandbox";
inline constexpr int kWindowWidth = 1280;  // the game view at two thirds, and the key strip
inline constexpr int kWindowHeight = 744;

// The host's settings window (F2), in the window's pixels, where it first appears: as tall as the
// window leaves above the key strip, so that a pack of a few shots shows its Progress section.
inline constexpr float kSettingsX = 24.0f;
inline constexpr float kSettingsY = 24.0f;
inline constexpr float kSettingsWidth = 960.0f;
inline constexpr float kSettingsHeight = 690.0f;

}  // namespace sandbox
