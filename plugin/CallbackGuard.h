#pragma once
// The host keeps what a plugin hands it (event hooks, deferred calls, variable callbacks, the
// command) after onUnload, and may call it after the plugin object is gone: onUnload removes only
// the drawable and the vehicle-input hook, and pending deferred calls are never cancelled. So every
// callable the plugin hands over is wrapped here and does nothing once its plugin object is
// destroyed. The sandbox host also keeps the module mapped while it holds any of these callables.
#include <memory>
#include <utility>

class CallbackGuard {
public:
    // Wraps `callable` so that it runs only while the object owning this guard is alive.
    template <typename Callable>
    auto Guard(Callable callable) const {
        return [alive = std::weak_ptr<const char>(token_),
                callable = std::move(callable)](auto&&... args) {
            if (!alive.expired()) callable(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};
