#pragma once
// The bundled demo session: scripts/demo.hvs, built into the program.
namespace sandbox {

extern const char* const kDemoScript;  // DemoScript.cpp, generated from scripts/demo.hvs

}  // namespace sandbox
