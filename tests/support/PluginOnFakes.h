#pragma once
// A plugin object on fake host handles, not loaded: the handles set as onLoad finds them, but
// onLoad never run, so no hooks, no stats file, and the cached settings at their initial values.
#include <memory>

#include "Halvaren.h"

template <typename Console, typename Game>
struct PluginOnFakes {
    PluginOnFakes() {
        plugin.cvar_manager = console;
        plugin.game_wrapper = game;
    }
    std::shared_ptr<Console> console = std::make_shared<Console>();
    std::shared_ptr<Game> game = std::make_shared<Game>();
    Halvaren plugin;
};
