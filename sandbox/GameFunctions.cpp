/*
 * Hands a simulated game call to the host's hooks, with the game state's address as caller.
 */
#include "sandbox/GameFunctions.h"

#include "sandbox/Host.h"

namespace sandbox {

void CallGameFunction(Host& host, const char* name, void* params,
                      const std::function<void()>& body) {
    host.hooks().Raise(name, host.game().game_state_address(), params, body);
}

}  // namespace sandbox
