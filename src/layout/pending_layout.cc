// Placeholder until the layout accessories land.
#include "core/desk.h"
#include "layout/accessories.h"
#include "layout/decoders.h"
#include "layout/elements.h"
#include "layout/routes.h"

// Gives the layout functions empty bodies, so callers link while keys, routes and solenoid
// commands have no effect. A program can link either these or the real definitions of the same
// functions, as two would break the one-definition rule.
void PressElementKey(Desk&, int16_t) {}
void ApplyTurnout(Desk&, int16_t) {}
void ApplySignal(Desk&, int16_t) {}
void ApplyTwoAddressSignal(Desk&, int16_t) {}
void ApplyThreeWayTurnout(Desk&, int16_t) {}
void RedrawRouteKeys(Desk&) {}
void SwitchAccessory(Desk&, int16_t, const std::string&) {}
void SendAccessoryCommand(Desk&, int16_t, const std::string&, int16_t) {}
void EndSolenoidPulse(Desk&) {}
void SetRoute(Desk&, int16_t) {}
void SelectDecoder(Desk&, int16_t) {}
void ToggleFunction(Desk&, int16_t) {}
void SetDecoderFunctions(Desk&, int16_t, const std::string&) {}
