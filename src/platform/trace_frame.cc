// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trace_frame.h"

#include <charconv>

namespace {

// Turns trace lines and the writer's closing report into fields of text and back. Append ends each
// field with a space and Parse demands that space, so a number cut off at the end of the text is
// refused. TraceFrameReader keeps its bytes and read position between calls, giving one frame per
// newline.
template <typename Number>
bool Parse(std::string_view& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop == end || *stop != ' ') return false;
  text.remove_prefix(static_cast<size_t>(stop - text.data()) + 1);
  return true;
}

template <typename Number>
void Append(std::string& text, Number value) {
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, error == std::errc() ? end : digits);
  text += ' ';
}

}  // namespace

std::string EncodeTraceFrame(double t, uint64_t droppedBefore, std::string_view line) {
  std::string frame;
  frame.reserve(line.size() + 32);
  Append(frame, t);
  Append(frame, droppedBefore);
  frame.append(line);
  frame += '\n';
  return frame;
}

std::optional<TraceFrame> TraceFrameReader::next() {
  const size_t end = buffer_.find('\n', start_);
  if (end == std::string::npos) {
    // Only an unfinished frame is left, so the bytes already handed out go in one erase instead of
    // one per frame.
    buffer_.erase(0, start_);
    start_ = 0;
    return std::nullopt;
  }
  const std::string_view whole(buffer_.data() + start_, end - start_);
  start_ = end + 1;
  std::string_view rest = whole;
  TraceFrame frame;
  if (!Parse(rest, frame.t) || !Parse(rest, frame.droppedBefore)) {
    return TraceFrame{0, 0, std::string(whole)};
  }
  // Only two fields were taken off, so spaces inside the line survive.
  frame.line = rest;
  return frame;
}

std::string EncodeTraceReport(const TraceWriterReport& report) {
  std::string text;
  Append(text, report.notWritten);
  Append(text, report.afterRemoval);
  Append(text, report.lastError);
  // Takes the place of the last field's space: 2, 0 and 28 become "2 0 28\n".
  text.back() = '\n';
  return text;
}

std::optional<TraceWriterReport> DecodeTraceReport(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::string rest(text);
  // Parse needs a space after the last field too.
  rest.back() = ' ';
  std::string_view fields = rest;
  TraceWriterReport report;
  if (!Parse(fields, report.notWritten) || !Parse(fields, report.afterRemoval) ||
      !Parse(fields, report.lastError) || !fields.empty()) {
    return std::nullopt;
  }
  return report;
}
