// Placeholder until the tables and the desk picture land.
#include "core/desk.h"
#include "screen/desk_drawing.h"
#include "screen/tables.h"

void loadSymbolTable(Desk&) {}
void loadElementTable(Desk&) {}
void loadRouteTable(Desk&) {}
void loadPanelPicture(Desk&, Panel) {}
void loadSelectionTables(Desk&) {}
void drawDesk(Desk&) {}
void drawLocomotivePanel(Desk&) {}
void drawDecoderPanel(Desk&) {}
