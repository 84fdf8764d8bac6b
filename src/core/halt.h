#pragma once

#include <cstdint>

struct Desk;

void EmergencyHalt(Desk& desk);    ///< F1
void ResumeOperation(Desk& desk);  ///< F2
void QuitDesk(Desk& desk);         ///< F10; never returns

/// " n o t h a l t " at row 20, column 33, then a line end.
void ShowHaltMessage(Desk& desk);
