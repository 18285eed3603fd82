#pragma once
// The plugin suites' fixture: the plugin loaded in the sandbox host, its load-time lines
// already taken, so Play returns only what the given script lines logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PluginHarness.h"

class HarnessTest : public testing::Test {
protected:
    void SetUp() override { harness.TakeLogs(); }
    std::vector<std::string> Play(const std::string& script) {
        harness.RunAll(script);
        return harness.TakeLogs();
    }
    Halvaren& plugin() { return harness.plugin(); }

    PluginHarness harness;
};
