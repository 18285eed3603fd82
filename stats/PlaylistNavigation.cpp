// Placeholder until this subsystem lands.
#include "Halvaren.h"

void Halvaren::OnPlaylistIndexChanged(ActorWrapper, void*, std::string) {}
