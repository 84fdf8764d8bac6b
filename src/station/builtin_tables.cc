// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/builtin_tables.h"

#include <array>
#include <tuple>

#include "station/table_limits.h"
#include "station/table_rows.h"

namespace {

// Holds the built-in station as rows of integers and turns them into the tables that the loaders
// read. Each group of rows is checked by static_assert, then flattened by kValues into one run of
// values, which a TableRows in namespace builtin is built from. Row breaks are lost on the way, so
// a reader finds its place by the sizes and counts within the data, by a closing 999 row or by a
// length fixed beforehand. A value too many or too few therefore shifts the meaning of those after
// it. Rows that fail a check stop the build, not the start-up.
template <typename Array>
constexpr size_t kEntries = std::tuple_size_v<Array> - 1;  // the arrays count from 1

// clang-format off

// Station pictures: per symbol its width and height, then its rows of codes.
constexpr auto kSymbolRows = std::to_array<TableRow>({
    {5, 8},  // 1: station building
    {218, 196, 196, 196, 191},
    {179,  66,  72,  70, 179},
    {195, 196, 194, 196, 180},
    {179,  32, 179,  32, 179},
    {179,  32, 179,  32, 179},
    {195, 196, 193, 196, 180},
    {179,  32,  32,  32, 179},
    {192, 196, 196, 196, 217},
    {5, 3},  // 2: turnout, branch leaving downwards
    { 32,  32,  32,  32,  32},
    {205, 205, 203, 205,  32},
    { 32,  32,  32,  32,  32},
    {5, 3},  // 3: turnout, branch leaving upwards
    { 32,  32,  32,  32,  32},
    { 32, 205, 202, 205, 205},
    { 32,  32,  32,  32,  32},
    {5, 3},  // 4: signal
    { 32, 218, 196, 196, 191},
    {205, 181,  32,  32, 198},
    { 32, 192, 196, 196, 217},
    {5, 3},  // 5: three-way turnout
    { 32,  32,  32,  32,  32},
    { 32, 205, 206, 205, 205},
    { 32,  32,  32,  32,  32},
    {3, 1},  // 6: route key
    {205, 32, 205},
    {5, 1},  // 7: track piece
    {205, 205, 205, 205, 205},
    {2, 2},  // 8: upper curve
    {205, 187},
    { 32, 186},
    {2, 2},  // 9: lower curve
    { 32, 186},
    {205, 188},
    {2, 1},  // 10: track end
    {198, 205},
    {5, 3},  // 11: turnout, points on the left, branch leaving upwards
    { 32,  32,  32,  32,  32},
    {205, 205, 202, 205,  32},
    { 32,  32,  32,  32,  32},
    {5, 3},  // 12: turnout, points on the right, branch leaving downwards
    { 32,  32,  32,  32,  32},
    { 32, 205, 203, 205, 205},
    { 32,  32,  32,  32,  32},
    {5, 3},  // 13: three-way turnout, points on the left
    { 32,  32,  32,  32,  32},
    {205, 205, 206, 205,  32},
    { 32,  32,  32,  32,  32},
    {999, 999, 999},
});

// Key, origin column, origin row, type, first address[, second address].
constexpr auto kElementRows = std::to_array<TableRow>({
    {0, 65, 5, 6, 9, 10},
    {1, 20, 2, 2, 1},
    {2, 20, 5, 3, 2},
    {3, 46, 5, 7, 3, 4},
    {4, 35, 2, 5, 5},
    {5, 35, 5, 4, 6},
    {6, 35, 8, 5, 7},
    {7, 30, 3, 8, 0},
    {8, 30, 6, 8, 0},
    {9, 30, 9, 8, 0},
    {999, 999, 999},
});

// Per route on keys 7, 8, 9: step count, then (element key, state) per step.
constexpr auto kRouteRows = std::to_array<TableRow>({
    {6},
    {1, 0, 5, 1, 6, 1, 3, 0, 4, 0, 0, 2},
    {6},
    {2, 0, 4, 1, 6, 1, 3, 1, 5, 0, 0, 0},
    {5},
    {4, 1, 5, 1, 3, 2, 6, 0, 0, 2},
});

// Six rows of 20 codes, 120 values in all. Unlike the symbols, a panel states neither its width
// and height nor an end, so its shape has to be known to whoever reads it.
constexpr auto kLocomotivePanelRows = std::to_array<TableRow>({
    {201, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 187},
    {186, 218, 196, 196, 196, 196, 196, 196, 196, 191, 218, 196, 196, 196, 196, 196, 196, 196, 191, 186},
    {186, 179,  76,  79,  75,  32,  32,  32,  32, 179, 179,  70,  75,  84,  32,  32,  32,  32, 179, 186},
    {186, 192, 196, 196, 196, 196, 196, 196, 196, 217, 192, 196, 196, 196, 196, 196, 196, 196, 217, 186},
    {186,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32, 186},
    {200, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 188},
});

// Same shape as the locomotive panel, 6 by 20, and held to the same PanelRowsFit check; keep the
// row lengths equal when changing the wording inside.
constexpr auto kDecoderPanelRows = std::to_array<TableRow>({
    {201, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 187},
    {186, 218, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 191, 186},
    {186, 179,  83, 111, 110, 100, 101, 114, 102, 107, 116,  45,  78, 114,  58,  32,  32,  32, 179, 186},
    {186, 192, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 196, 217, 186},
    {186,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32,  32, 186},
    {200, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 205, 188},
});

// The place in the row selects the key: Q gets address 5, the first value, and P gets 26, the
// tenth. Reordering the values moves locomotives to other keys.
constexpr auto kLocomotiveKeyRows = std::to_array<TableRow>({
    {5, 10, 21, 22, 59, 14, 74, 16, 39, 26},
});

// Place selects the key here too: A gets 10, S gets 20 and D gets 30.
constexpr auto kDecoderAddressRows = std::to_array<TableRow>({
    {10, 20, 30},
});

// (column, row) per dial cell: up the left side, over the top, down the right side.
constexpr auto kDialPositionRows = std::to_array<TableRow>({
    {67, 22, 66, 21, 66, 20, 67, 19, 68, 19, 69, 18, 70, 18},
    {71, 18, 72, 18, 73, 19, 74, 19, 75, 20, 75, 21, 74, 22},
});

// clang-format on

static_assert(table_limits::SymbolRowsFit(kSymbolRows));
static_assert(table_limits::ElementRowsFit(kElementRows));
static_assert(table_limits::ElementRowsCoverDrawnKeys(kElementRows));
static_assert(table_limits::RouteRowsFit(kRouteRows));
static_assert(table_limits::PanelRowsFit(kLocomotivePanelRows));
static_assert(table_limits::PanelRowsFit(kDecoderPanelRows));
static_assert(table_limits::ElementAddressesFit(kElementRows));
// The expected count comes from the array in Tables and is not written as a number, so a change to
// that array's length reaches this check by itself.
static_assert(table_limits::SelectionRowsFit(kLocomotiveKeyRows,
                                             kEntries<decltype(Tables::locoKeys)>,
                                             table_limits::kLocomotiveAddresses));
static_assert(table_limits::SelectionRowsFit(kDecoderAddressRows,
                                             kEntries<decltype(Tables::decoderAddresses)>,
                                             table_limits::kDecoderAddresses));
// Two values per dial cell: the two rows of 14 give 28 values, which is 14 cells, so dialColumn
// has 15 entries with the unused entry 0.
static_assert(ValueCount(kDialPositionRows) == 2 * kEntries<decltype(Tables::dialColumn)>);

// Rows is a reference to one of the constants above, so each table gets its own array, sized by
// ValueCount at compile time. The first route becomes 6, 1, 0, 5, 1 and so on: the count 6, then
// 12 values for its six pairs, then the next route's count.
template <const auto& Rows>
constexpr auto kValues = Flatten<ValueCount(Rows)>(Rows);

}  // namespace

namespace builtin {
// constinit makes the compiler refuse a table that would need initialising at run time, so the
// tables are ready before any dynamic initialiser runs. The extern declarations in the header give
// these constants external linkage; a namespace-scope const would otherwise be local to its source
// file.
constinit const TableRows kSymbolTable{kValues<kSymbolRows>};
// The rows differ in length: key 1 has five values, key 3 has six because of its second address.
// Once flattened, only the type, the fourth value, tells whether a sixth follows.
constinit const TableRows kElementPlacementTable{kValues<kElementRows>};
// No end row closes the routes, so each step count must equal the number of pairs after it; the
// third route has 5 and thus ten values.
constinit const TableRows kRouteTable{kValues<kRouteRows>};
constinit const TableRows kLocomotivePanelPicture{kValues<kLocomotivePanelRows>};
constinit const TableRows kDecoderPanelPicture{kValues<kDecoderPanelRows>};
constinit const TableRows kLocomotiveKeyTable{kValues<kLocomotiveKeyRows>};
constinit const TableRows kDecoderAddressTable{kValues<kDecoderAddressRows>};
// The break between the two rows of pairs disappears here; the cells simply run from (67, 22) to
// (74, 22).
constinit const TableRows kDialPositionTable{kValues<kDialPositionRows>};
}  // namespace builtin
