// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/table_reader.h"

// The station this desk controls, as constant rows of integers that the loaders read at
// start-up. A different station means different rows here; builtin_tables.cc checks them against
// the limits of the arrays when the program is built.
namespace builtin {

/// Per symbol: width, height, then height rows of width codes; closed by 999,999,999.
extern const TableRows kSymbolTable;
/// Per element: key, origin column, origin row, type, first address, and for a kind on two
/// accessories the second address; closed by 999,999,999.
extern const TableRows kElementPlacementTable;
/// Three routes, each its step count and then that many (element key, state) pairs; no end row.
extern const TableRows kRouteTable;
/// 6 rows of 20 codes each.
extern const TableRows kLocomotivePanelPicture;
extern const TableRows kDecoderPanelPicture;
/// Decoder addresses of the locomotives on keys Q W E R T Z U I O P.
extern const TableRows kLocomotiveKeyTable;
/// Addresses of the function decoders on keys A S D.
extern const TableRows kDecoderAddressTable;
/// Fourteen (column, row) pairs: the cells of the speed dial.
extern const TableRows kDialPositionTable;

}  // namespace builtin
