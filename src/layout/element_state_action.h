// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutDesk;
struct ElementKind;

/// Carries out the stored state of the element, as the row of its kind `kind` gives it: all the
/// state's cells first, then each command after its own running-flag wait, so during an emergency
/// halt the picture changes at once and the commands follow after F2. An element whose kind has no
/// such state draws and sends nothing.
void ApplyElementState(LayoutDesk& desk, int16_t element, const ElementKind& kind);
/// The same for an element of control area `area` (from 0); an area not shown has the cells
/// drawn into its kept picture.
void ApplyElementState(LayoutDesk& desk, size_t area, int16_t element, const ElementKind& kind);
