#pragma once
// A handle to one console variable. The host keeps the variable; the handle only forwards.
#include <functional>
#include <string>

#include "sdk/SdkExport.h"

class CVarWrapper;

// Called after every change of a variable's value with the old value's text and the variable.
using CVarChangedCallback = std::function<void(std::string old_value, CVarWrapper cvar)>;

// What the host implements behind a handle.
class HOSTSDK_CLASS CVarBackend {
public:
    virtual std::string GetName() = 0;
    virtual std::string GetStringValue() = 0;
    virtual bool GetBoolValue() = 0;
    virtual int GetIntValue() = 0;
    virtual float GetFloatValue() = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetValue(float value) = 0;
    virtual void SetValue(const std::string& value) = 0;
    virtual void AddOnValueChanged(CVarChangedCallback callback) = 0;

protected:
    ~CVarBackend() = default;
};

class CVarWrapper {
public:
    explicit CVarWrapper(CVarBackend* backend = nullptr) : backend_(backend) {}

    bool IsNull() const { return backend_ == nullptr; }  // no such variable
    std::string getCVarName() { return backend_->GetName(); }
    std::string getStringValue() { return backend_->GetStringValue(); }
    bool getBoolValue() { return backend_->GetBoolValue(); }
    int getIntValue() { return backend_->GetIntValue(); }
    float getFloatValue() { return backend_->GetFloatValue(); }
    void setValue(int value) { backend_->SetValue(value); }    // change callbacks run
    void setValue(float value) { backend_->SetValue(value); }  // change callbacks run
    void setValue(const std::string& value) { backend_->SetValue(value); }
    void addOnValueChanged(CVarChangedCallback callback) {
        backend_->AddOnValueChanged(std::move(callback));
    }

private:
    CVarBackend* backend_;
};
