#pragma once

struct Desk;

/// Rows 1 to 12: frame, titles, the track diagram with its element symbols and key digits.
/// Loads the element table and the route table on the way.
void drawDesk(Desk& desk);
/// The locomotive panel at rows 13 to 24, columns 61 to 80.
void drawLocomotivePanel(Desk& desk);
/// The decoder panel at rows 13 to 24, columns 1 to 20, with its two label texts.
void drawDecoderPanel(Desk& desk);
