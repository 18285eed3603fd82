#pragma once
// The host console: its log, its console variables (kept as text) and the commands plugins
// register. Variables and commands stay with the host when a plugin is unloaded.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/CVarManagerWrapper.h"
#include "sdk/CVarWrapper.h"

namespace sandbox {

using LineSink = std::function<void(const std::string& line)>;

// The range a plugin registered a variable with; a side without a bound is open.
struct CVarBounds {
    std::optional<float> min;
    std::optional<float> max;
};

class ConsoleVariable final : public CVarBackend {
public:
    ConsoleVariable(std::string name, std::string value, bool save_to_cfg, CVarBounds bounds = {});

    std::string GetName() override { return name_; }
    std::string GetStringValue() override { return value_; }
    bool GetBoolValue() override;
    int GetIntValue() override;
    float GetFloatValue() override;
    void SetValue(int value) override;  // every form runs the change callbacks, in order
    void SetValue(float value) override;
    void SetValue(const std::string& value) override;  // a number beyond a bound becomes it
    void AddOnValueChanged(CVarChangedCallback callback) override;

    bool save_to_cfg() const { return save_to_cfg_; }
    void ClearCallbacks() { callbacks_.clear(); }

private:
    std::string name_;
    std::string value_;
    bool save_to_cfg_;
    CVarBounds bounds_;
    std::vector<CVarChangedCallback> callbacks_;
};

// A registered variable or command as help lists it.
struct ConsoleEntry {
    std::string name;
    std::string description;  // as the plugin gave it at registration
};

class Console {
public:
    explicit Console(LineSink out) : out_(std::move(out)) {}

    void Log(const std::string& text);  // prints "log TEXT"

    // A new variable starts at the value kept from the configuration, else at its default; a
    // variable registered again is the same variable with its value. A value beyond the bounds
    // starts at the nearest bound, as any later value does.
    ConsoleVariable& Register(const std::string& name, const std::string& default_value,
                              bool save_to_cfg, const std::string& description = {},
                              CVarBounds bounds = {});
    ConsoleVariable* FindVariable(const std::string& name);  // null when not registered

    // The latest registration of a name is the one that runs.
    void AddCommand(const std::string& name, NotifierCallback callback,
                    const std::string& description = {});
    const NotifierCallback* FindCommand(const std::string& name) const;  // null when none

    std::vector<ConsoleEntry> Variables() const;  // by name
    std::vector<ConsoleEntry> Commands() const;   // by name; none after ClearCallbacks

    // Values read from the configuration file, for variables not registered yet.
    void KeepValues(std::map<std::string, std::string> values);
    // What the configuration file keeps: every save-to-configuration variable, and the kept
    // values of variables not registered in this run.
    std::map<std::string, std::string> ValuesToSave() const;

    void ClearCallbacks();  // drops every plugin callable: change callbacks and commands

private:
    std::string DescriptionOf(const std::string& name) const;

    LineSink out_;
    std::map<std::string, std::unique_ptr<ConsoleVariable>> variables_;
    std::map<std::string, std::string> kept_values_;
    std::map<std::string, NotifierCallback> commands_;
    std::map<std::string, std::string> descriptions_;  // of variables and commands, by name
};

}  // namespace sandbox
