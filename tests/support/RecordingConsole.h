#pragma once
// Host consoles for code run without the sandbox (unit suites, benchmarks, the fuzz target): no
// console variables, every command accepted and none run.
#include <string>
#include <utility>
#include <vector>

#include "sdk/CVarManagerWrapper.h"

// Drops every log line: for programs that run the plugin's code many times over.
class SilentConsole : public CVarManagerWrapper {
public:
    void log(std::string) override {}
    CVarWrapper registerCvar(std::string, std::string, std::string, bool, bool, float, bool, float,
                             bool) override {
        return CVarWrapper();
    }
    CVarWrapper getCvar(std::string) override { return CVarWrapper(); }
    bool registerNotifier(std::string, NotifierCallback, std::string, unsigned char) override {
        return true;
    }
    void executeCommand(std::string, bool) override {}
};

// Keeps every log line, in order, for the test to read or clear.
class RecordingConsole : public SilentConsole {
public:
    void log(std::string text) override { lines.push_back(std::move(text)); }

    std::vector<std::string> lines;
};
