/*
 * Keeps registered callbacks in two lists of shared entries, hooks and drawables, and runs them in
 * registration order. Raise and Draw walk a copy of their list, so a callback may add or remove
 * entries meanwhile. Removal also marks the entry, which is how a walk in progress learns of it.
 */
#include "sandbox/host/HookTable.h"

#include <algorithm>

namespace sandbox {

void HookTable::Hook(OwnerId owner, const std::string& event, GameWrapper::EventCallback callback) {
    // Just one callable is filled in, and Raise tells plain from post hooks by that. Hooking an
    // event twice makes two entries, and both run.
    hooks_.push_back(std::make_shared<Entry>(Entry{owner, event, std::move(callback), {}, {}}));
}

void HookTable::HookPost(OwnerId owner, const std::string& event,
                         GameWrapper::CallerEventCallback callback) {
    hooks_.push_back(std::make_shared<Entry>(Entry{owner, event, {}, std::move(callback), {}}));
}

void HookTable::Unhook(OwnerId owner, const std::string& event) {
    Remove(hooks_, [&](const Entry& e) { return e.owner == owner && e.event == event; });
}

void HookTable::AddDrawable(OwnerId owner, GameWrapper::DrawableCallback callback) {
    drawables_.push_back(std::make_shared<Entry>(Entry{owner, {}, {}, {}, std::move(callback)}));
}

void HookTable::RemoveDrawables(OwnerId owner) {
    Remove(drawables_, [&](const Entry& e) { return e.owner == owner; });
}

// Entries are shared with any delivery in progress, which skips them once marked.
void HookTable::Remove(Entries& entries, const std::function<bool(const Entry&)>& matches) {
    // The mark is set during this pass because the pointers past the returned end are unspecified
    // afterwards.
    auto end = std::remove_if(entries.begin(), entries.end(), [&](const auto& entry) {
        if (!matches(*entry)) return false;
        entry->removed = true;
        return true;
    });
    entries.erase(end, entries.end());
}

void HookTable::Raise(const std::string& event, std::uintptr_t caller, void* params,
                      const std::function<void()>& game_function) {
    // The copied pointers keep an erased entry, and the callback it may be running, alive until
    // the walk ends.
    Entries snapshot = hooks_;
    for (const auto& entry : snapshot)
        if (!entry->removed && entry->event == event && entry->plain) entry->plain(event);
    if (game_function) game_function();
    // Marks are read again here, so a post hook removed by a plain hook or by the function itself
    // is skipped.
    for (const auto& entry : snapshot)
        if (!entry->removed && entry->event == event && entry->post)
            entry->post(caller, params, event);
}

void HookTable::Draw(CanvasWrapper canvas) {
    Entries snapshot = drawables_;
    for (const auto& entry : snapshot)
        if (!entry->removed) entry->drawable(canvas);
}

void HookTable::Clear() {
    for (const auto& entry : hooks_) entry->removed = true;
    for (const auto& entry : drawables_) entry->removed = true;
    hooks_.clear();
    drawables_.clear();
}

}  // namespace sandbox
