// Placeholder until this subsystem lands.
#include "Halvaren.h"

void Halvaren::RenderSettings() {}
