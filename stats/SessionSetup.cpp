// Placeholder until this subsystem lands.
#include "Halvaren.h"

void Halvaren::InitializeSessionStats() {}
void Halvaren::ResetLifetimeStats() {}
void Halvaren::ResetSessionStats() {}
