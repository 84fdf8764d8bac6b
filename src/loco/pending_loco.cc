// Placeholder until locomotive control lands.
#include "core/desk.h"
#include "loco/driving.h"
#include "loco/momentum.h"
#include "loco/selection.h"
#include "loco/speed_command.h"

// Empty bodies that satisfy callers of the locomotive functions: no record changes and no command
// goes out. They share their signatures with the full definitions, so linking both into one
// program defines each twice.
void SelectLocomotive(Desk&, int16_t) {}
void ShowSelection(Desk&) {}
void SendSpeedCommand(Desk&, int16_t) {}
void Faster(Desk&) {}
void Slower(Desk&) {}
void StopAndReverse(Desk&) {}
void ToggleLight(Desk&) {}
void SetLight(Desk&, int16_t, const std::string&) {}
void ChangeDirection(Desk&, int16_t) {}
void UpdateMomentum(Desk&, LocoRecord&) {}
void SetMomentum(Desk&, int16_t, int16_t) {}
void SetMomentumTarget(Desk&, float, float) {}
void MomentumScan(Desk&, int16_t&) {}
