/*
 * Stores console variables as text and converts on each read or write, and keeps commands and
 * descriptions in maps by name. Configuration values wait in a map of their own until a variable
 * of that name is registered, which takes its value out of there. Setting a variable in any form
 * ends in the string overload, where the bounds are applied and the change callbacks run.
 */
#include "sandbox/host/Console.h"

#include <utility>

#include "sandbox/host/CVarText.h"

namespace sandbox {

namespace {

// The host keeps a bounded variable's value within its bounds: a number beyond one is stored as
// that bound, whatever form it was set in.
std::string WithinBounds(std::string value, const CVarBounds& bounds) {
    // Text without a leading number reads as 0, so with a minimum of 1 the text "abc" is stored as
    // "1". Text within the bounds is kept exactly as given, trailing characters included.
    const float number = ReadCVarFloat(value);
    if (bounds.min && number < *bounds.min) return CVarTextOf(*bounds.min);
    if (bounds.max && number > *bounds.max) return CVarTextOf(*bounds.max);
    return value;
}

}  // namespace

ConsoleVariable::ConsoleVariable(std::string name, std::string value, bool save_to_cfg,
                                 CVarBounds bounds)
    : name_(std::move(name)),
      value_(WithinBounds(std::move(value), bounds)),
      save_to_cfg_(save_to_cfg),
      bounds_(bounds) {}

// Goes through the integer reading, so "0.5" is false while GetFloatValue gives 0.5.
bool ConsoleVariable::GetBoolValue() {
    return ReadCVarBool(value_);
}

int ConsoleVariable::GetIntValue() {
    return ReadCVarInt(value_);
}

float ConsoleVariable::GetFloatValue() {
    return ReadCVarFloat(value_);
}

void ConsoleVariable::SetValue(int value) {
    SetValue(CVarTextOf(value));
}

void ConsoleVariable::SetValue(float value) {
    SetValue(CVarTextOf(value));
}

void ConsoleVariable::SetValue(const std::string& value) {
    // The new value is in place before the callbacks run, so they read it through the wrapper and
    // get the old one as their argument. They run even when the text has not changed.
    std::string old_value = std::exchange(value_, WithinBounds(value, bounds_));
    // A callback may add callbacks; those run from the next change on.
    std::vector<CVarChangedCallback> callbacks = callbacks_;
    // Walking a copy also keeps the loop valid if a callback clears or extends the variable's own
    // list.
    for (CVarChangedCallback& callback : callbacks) callback(old_value, CVarWrapper(this));
}

void ConsoleVariable::AddOnValueChanged(CVarChangedCallback callback) {
    callbacks_.push_back(std::move(callback));
}

void Console::Log(const std::string& text) {
    out_("log " + text);
}

ConsoleVariable& Console::Register(const std::string& name, const std::string& default_value,
                                   bool save_to_cfg, const std::string& description,
                                   CVarBounds bounds) {
    if (!description.empty()) descriptions_[name] = description;
    auto found = variables_.find(name);
    // For a name already registered, the default, the save flag and the bounds passed now are
    // ignored; a non-empty description has already replaced the old one.
    if (found != variables_.end()) return *found->second;
    auto kept = kept_values_.find(name);
    std::string value = kept != kept_values_.end() ? kept->second : default_value;
    if (kept != kept_values_.end()) kept_values_.erase(kept);
    auto variable = std::make_unique<ConsoleVariable>(name, std::move(value), save_to_cfg, bounds);
    // The map owns the variable through a pointer, so the returned reference stays valid while
    // other names are added.
    return *variables_.emplace(name, std::move(variable)).first->second;
}

ConsoleVariable* Console::FindVariable(const std::string& name) {
    auto found = variables_.find(name);
    return found == variables_.end() ? nullptr : found->second.get();
}

void Console::AddCommand(const std::string& name, NotifierCallback callback,
                         const std::string& description) {
    commands_[name] = std::move(callback);
    if (!description.empty()) descriptions_[name] = description;
}

// The pointer leads into the map: registering the name again changes the callback behind it, and
// ClearCallbacks leaves it dangling.
const NotifierCallback* Console::FindCommand(const std::string& name) const {
    auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : &found->second;
}

std::vector<ConsoleEntry> Console::Variables() const {
    std::vector<ConsoleEntry> entries;
    for (const auto& [name, variable] : variables_) entries.push_back({name, DescriptionOf(name)});
    return entries;
}

std::vector<ConsoleEntry> Console::Commands() const {
    std::vector<ConsoleEntry> entries;
    for (const auto& [name, command] : commands_) entries.push_back({name, DescriptionOf(name)});
    return entries;
}

std::string Console::DescriptionOf(const std::string& name) const {
    auto found = descriptions_.find(name);
    return found == descriptions_.end() ? std::string() : found->second;
}

void Console::KeepValues(std::map<std::string, std::string> values) {
    for (auto& [name, value] : values) {
        // A variable that is already registered takes the value at once, with its bounds applied
        // and its callbacks run.
        if (ConsoleVariable* variable = FindVariable(name))
            variable->SetValue(value);
        else
            kept_values_[name] = std::move(value);
    }
}

std::map<std::string, std::string> Console::ValuesToSave() const {
    // Starting from the kept values preserves the settings of variables that were not registered
    // in this run.
    std::map<std::string, std::string> values = kept_values_;
    for (const auto& [name, variable] : variables_)
        if (variable->save_to_cfg()) values[name] = variable->GetStringValue();
    return values;
}

// Variables keep their values and descriptions stay, so a later registration finds the same
// variable again.
void Console::ClearCallbacks() {
    for (auto& [name, variable] : variables_) variable->ClearCallbacks();
    commands_.clear();
}

}  // namespace sandbox
