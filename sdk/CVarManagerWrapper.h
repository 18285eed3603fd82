#pragma once
// The host console: log lines, console variables and commands.
#include <functional>
#include <string>
#include <vector>

#include "sdk/CVarWrapper.h"
#include "sdk/SdkExport.h"

// A command's handler receives the words typed, the command's name first.
using NotifierCallback = std::function<void(std::vector<std::string> arguments)>;

class HOSTSDK_CLASS CVarManagerWrapper {
public:
    virtual ~CVarManagerWrapper() = default;

    virtual void log(std::string text) = 0;  // one line in the host console
    virtual CVarWrapper registerCvar(std::string name, std::string default_value,
                                     std::string description, bool searchable, bool has_min,
                                     float min, bool has_max, float max,
                                     bool save_to_cfg) = 0;  // registered again: same variable
    virtual CVarWrapper getCvar(std::string name) = 0;       // IsNull when not registered
    virtual bool registerNotifier(std::string name, NotifierCallback callback,
                                  std::string description, unsigned char permissions) = 0;
    virtual void executeCommand(std::string command, bool log) = 0;  // as if typed in the console
};
