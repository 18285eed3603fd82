// Placeholder until this subsystem lands.
#include "Halvaren.h"

void Halvaren::OnTrainingShotAttempt() {}
void Halvaren::OnVehicleInput(std::string) {}
void Halvaren::HandleAttempt(bool) {}
