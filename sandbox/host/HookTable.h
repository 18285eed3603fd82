#pragma once
// The game hooks and drawables that plugins registered, each tagged with the plugin instance
// that registered it, so a plugin removes only its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/GameWrapper.h"

namespace sandbox {

using OwnerId = int;

class HookTable {
public:
    void Hook(OwnerId owner, const std::string& event, GameWrapper::EventCallback callback);
    void HookPost(OwnerId owner, const std::string& event,
                  GameWrapper::CallerEventCallback callback);
    void Unhook(OwnerId owner, const std::string& event);  // both kinds
    void AddDrawable(OwnerId owner, GameWrapper::DrawableCallback callback);
    void RemoveDrawables(OwnerId owner);

    // The game calls function `event`: the plain hooks run, then the function itself
    // (`game_function`), then the post hooks with the caller and the parameter block.
    // Hooks added or removed while it runs take effect from their next call.
    void Raise(const std::string& event, std::uintptr_t caller, void* params,
               const std::function<void()>& game_function = {});
    void Draw(CanvasWrapper canvas);  // every drawable, in registration order

    std::size_t hook_count() const { return hooks_.size(); }
    std::size_t drawable_count() const { return drawables_.size(); }
    void Clear();  // drops every plugin callable

private:
    struct Entry {
        OwnerId owner;
        std::string event;  // empty for a drawable
        GameWrapper::EventCallback plain;
        GameWrapper::CallerEventCallback post;
        GameWrapper::DrawableCallback drawable;
        bool removed = false;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    static void Remove(Entries& entries, const std::function<bool(const Entry&)>& matches);

    Entries hooks_;
    Entries drawables_;
};

}  // namespace sandbox
