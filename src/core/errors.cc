// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"

#include <array>
#include <cstdio>

namespace {

// Turns a numbered error into its two texts. RaiseError throws a DeskError whose what() is fixed
// at construction by ErrorMessage, the one text that carries the detail. ErrorLine later builds
// the German line from the number, module and value alone.
struct ErrorTextEntry {
  int16_t number;
  std::string_view text;
};

constexpr std::string_view kNoText = "Fehler kann nicht ausgegeben werden";

// Numbers without an entry, such as 24, get kNoText from ErrorText, the same text as 255.
constexpr std::array<ErrorTextEntry, 8> kErrorTexts{{
    {255, kNoText},
    {5, "Unzulässiger Funktionsaufruf"},
    {6, "Überlauf"},
    {9, "Index außerhalb des Bereichs"},
    {25, "Gerätefehler"},
    {52, "Falscher Dateiname oder Dateinummer"},
    {57, "Geräte-E/A-Fehler"},
    {68, "Gerät nicht verfügbar"},
}};

// Eight characters each, as the error line shows them.
constexpr std::string_view ModuleName(ErrorModule module) {
  switch (module) {
    case ErrorModule::kCore:
      return "STEUER  ";
    case ErrorModule::kLink:
      return "VERBIND ";
    case ErrorModule::kLoco:
      return "LOK     ";
    case ErrorModule::kLayout:
      return "ANLAGE  ";
    case ErrorModule::kScreen:
      return "BILD    ";
  }
  // Reached only by a value outside the enumerators; eight blanks keep the column width.
  return "        ";
}

}  // namespace

std::string ErrorMessage(int16_t number, const std::string& detail) {
  std::string message = "error " + std::to_string(number);
  // Without a detail the colon goes too: "error 6".
  if (!detail.empty()) message += ": " + detail;
  return message;
}

DeskError::DeskError(int16_t number, ErrorModule module, uint16_t value, std::string detail)
    : std::runtime_error(ErrorMessage(number, detail)),
      number_(number),
      module_(module),
      value_(value) {}

void RaiseError(int16_t number, ErrorModule module, int value, std::string detail) {
  // The cast keeps the low 16 bits, so -1 is shown as FFFF.
  throw DeskError(number, module, static_cast<uint16_t>(value), std::move(detail));
}

std::string_view ErrorText(int16_t number) {
  for (const auto& entry : kErrorTexts) {
    if (entry.number == number) return entry.text;
  }
  return kNoText;
}

std::string ErrorLine(const DeskError& error) {
  // Exactly four digits, colon, four digits and the terminator; both halves are 16-bit and cannot
  // outgrow it. kLoco with value 300 gives "0003:012C".
  char location[10];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(error.module()),
                static_cast<unsigned>(error.value()));
  std::string line{ErrorText(error.number())};
  line += " in ";
  line += "Zeile ";
  line += "0";
  line += " von ";
  line += "Modul ";
  line += ModuleName(error.module());
  line += " an Adresse ";
  line += location;
  return line;
}
