/*
 * Runs the plugin inside a sandbox host in the test's own process and collects what comes out. The
 * host's callbacks fill the output and note lists while Run records refusals. Each Take call
 * empties the list it reads, so a test sees only what came since the previous take.
 */
#include "tests/support/PluginHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptLine.h"
#include "sandbox/program/TemporaryFolder.h"

// The plugin's entry points, linked into the test binary with the plugin's code.
extern "C" std::uintptr_t getPlugin();
extern "C" void deleteMe();
extern "C" const PluginDescriptor exports;

namespace {

std::filesystem::path NewTemporaryHome() {
    std::string error;
    std::filesystem::path home = sandbox::CreateTemporaryFolder("halvaren-test-", error);
    if (home.empty()) throw std::runtime_error(error);
    return home;
}

}  // namespace

PluginHarness::PluginHarness() : PluginHarness(NewTemporaryHome()) {
    // Stays false for a home the caller gave, which the destructor then leaves on disk.
    temporary_home_ = true;
}

PluginHarness::PluginHarness(std::filesystem::path home) : home_(std::move(home)) {
    auto module = sandbox::PluginModule::InProcess({&getPlugin, &deleteMe, &exports});
    host_ = std::make_unique<sandbox::Host>(
        home_, std::move(module), [this](const std::string& line) { lines_.push_back(line); },
        [this](const std::string& note) { notes_.push_back(note); });
    sandbox::ConnectPluginLines(*host_);
    std::string error;
    if (!host_->StartUp(error)) throw std::runtime_error("the sandbox did not start: " + error);
}

PluginHarness::~PluginHarness() {
    std::string error;
    if (!host_->ShutDown(error)) ADD_FAILURE() << "shut-down: " << error;
    // The callbacks append to lines_ and notes_, which are declared after host_ and so would be
    // destroyed before it; the host has to go first.
    host_.reset();
    std::error_code ec;
    if (temporary_home_) std::filesystem::remove_all(home_, ec);
}

Halvaren& PluginHarness::plugin() {
    if (host_->plugin() == nullptr) throw std::logic_error("the plugin is not loaded");
    return static_cast<Halvaren&>(*host_->plugin());
}

bool PluginHarness::Run(const std::string& line) {
    std::string error;
    const bool ran = sandbox::RunScriptLine(*host_, line, error);
    // Runs after a refused line too, so nothing queued waits for the next line.
    host_->RunQueuedCallbacks();
    if (ran) return true;
    errors_.push_back(error);
    return false;
}

void PluginHarness::RunAll(std::string_view script) {
    while (!script.empty()) {
        size_t end = script.find('\n');
        std::string line(script.substr(0, end));
        // With "a\nb", end is 1 and two characters go, leaving "b"; the last piece has no break
        // and empties the view. A closing line break adds no blank line.
        script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
        if (!Run(line)) ADD_FAILURE() << "refused line \"" << line << "\": " << errors_.back();
    }
}

std::vector<std::string> PluginHarness::TakeLines() {
    host_->RunQueuedCallbacks();  // what a test called on the plugin directly has handed over
    return std::exchange(lines_, {});
}

// Takes the other lines as well and drops them; "log goal" comes back as "goal".
std::vector<std::string> PluginHarness::TakeLogs() {
    std::vector<std::string> logs;
    for (const std::string& line : TakeLines())
        if (line.rfind("log ", 0) == 0) logs.push_back(line.substr(4));
    return logs;
}

std::vector<std::string> PluginHarness::TakeErrors() {
    return std::exchange(errors_, {});
}

std::vector<std::string> PluginHarness::TakeNotes() {
    return std::exchange(notes_, {});
}

const std::filesystem::path& PluginHarness::home() const {
    return home_;
}

sandbox::Host& PluginHarness::host() {
    return *host_;
}
