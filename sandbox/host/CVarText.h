#pragma once
// Console variables are kept as text; these are the host's readings and writings of that text,
// the same whatever the process locale.
#include <string>
#include <string_view>

namespace sandbox {

int ReadCVarInt(std::string_view text);      // leading decimal integer; 0 when there is none
float ReadCVarFloat(std::string_view text);  // leading decimal number; 0 when there is none
bool ReadCVarBool(std::string_view text);    // ReadCVarInt(text) != 0

std::string CVarTextOf(int value);    // "-12"
std::string CVarTextOf(float value);  // shortest text that reads back exactly: "2.5", "2"

}  // namespace sandbox
