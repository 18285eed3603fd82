#pragma once
// A stand-in plugin for the host's own tests: it does what each test asks in onLoad and writes
// what the host does to it into a journal. Its entry points are plain functions, like a
// module's, handed to the host as in-process entry points.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sandbox/host/Host.h"
#include "sandbox/program/ScriptLine.h"
#include "sdk/BakkesModPlugin.h"
#include "sdk/CVarManagerWrapper.h"
#include "sdk/GameWrapper.h"

namespace probe {

inline std::vector<std::string> journal;
class ProbePlugin;
inline std::function<void(ProbePlugin&)> on_load;  // the test's set-up, run by onLoad

class ProbePlugin : public BakkesModPlugin {
public:
    void onLoad() override {
        journal.push_back(cvar_manager && game_wrapper ? "onLoad with handles" : "onLoad bare");
        if (on_load) on_load(*this);
    }
    void onUnload() override { journal.push_back("onUnload"); }
    ~ProbePlugin() { journal.push_back("destroyed"); }
};

inline std::shared_ptr<BakkesModPlugin> instance;
inline std::uintptr_t GetPlugin() {
    if (!instance) instance = std::make_shared<ProbePlugin>();
    return reinterpret_cast<std::uintptr_t>(&instance);
}
inline void DeleteMe() {
    instance.reset();
}
inline const PluginDescriptor kDescriptor = {
    kHostApiBuildVersion,       __FILE__,   "Probe",   "Probe", "1.0",
    PluginType::CustomTraining, &GetPlugin, &DeleteMe,
};

// A probe set-up: notes each vehicle-input tick as the car's controls stand ("no car", "boost" or
// "drive"), and sets a timer due at 50 ms that notes "timer".
inline void NoteTicksAndATimer(ProbePlugin& plugin) {
    auto game = plugin.game_wrapper;
    game->HookEvent("Function TAGame.Car_TA.SetVehicleInput", [game](std::string) {
        CarWrapper car = game->GetLocalCar();
        bool boost = !car.IsNull() && (car.GetInput().flags & ControllerInput::kHoldingBoost);
        journal.push_back(car.IsNull() ? "no car" : boost ? "boost" : "drive");
    });
    game->SetTimeout([](GameWrapper*) { journal.push_back("timer"); }, 0.05f);
}

// A host with the probe loaded; the output lines, refusals and notes are kept for the test.
class ProbeHost {
public:
    explicit ProbeHost(std::filesystem::path home, std::function<void(ProbePlugin&)> set_up = {})
        : host_(
              std::move(home),
              sandbox::PluginModule::InProcess({&GetPlugin, &DeleteMe, &kDescriptor}),
              [this](const std::string& line) { lines.push_back(line); },
              [this](const std::string& note) { notes.push_back(note); }) {
        sandbox::ConnectPluginLines(host_);
        journal.clear();
        on_load = std::move(set_up);
        std::string error;
        started = host_.StartUp(error);
    }
    ~ProbeHost() { on_load = nullptr; }

    // Runs each line; a refused line's reason is kept as "refused LINE: REASON".
    void Run(std::initializer_list<const char*> script) {
        for (const char* line : script) {
            std::string error;
            if (!sandbox::RunScriptLine(host_, line, error))
                refusals.push_back(std::string(line) + ": " + error);
        }
    }
    sandbox::Host& host() { return host_; }
    ProbePlugin& plugin() { return static_cast<ProbePlugin&>(*host_.plugin()); }

    bool started = false;
    std::vector<std::string> lines;
    std::vector<std::string> refusals;
    std::vector<std::string> notes;

private:
    sandbox::Host host_;
};

}  // namespace probe
