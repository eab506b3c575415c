#pragma once
// Where the text read from an RTF document goes: plain text for a terminal or a log, or a
// formatted document on screen. The reader hands over the text in reading order with its
// paragraphs; the formatting reaches only a sink that shows it.

#include <optional>
#include <string_view>

#include "update/rtf/RtfControlWords.h"

namespace vyn {

// RTF's default size, 12 points, and the largest that word processors offer, in half-points.
constexpr int KRtfDefaultHalfPoints = 24;
constexpr int KRtfMaxHalfPoints = 3276;

struct TRtfCharStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int HalfPoints = KRtfDefaultHalfPoints;
  int Colour = 0;  // index into the colour table; 0 or an undefined entry: the text colour
  bool operator==(const TRtfCharStyle&) const = default;
};

// What a group gives the text it holds.
struct TRtfFormat {
  TRtfCharStyle Style;
  TRtfAlignment Alignment = ralLeft;
};

struct TRtfColour {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
};

class TRtfTextSink {
public:
  virtual ~TRtfTextSink() = default;

  // Whole characters, never half of a surrogate pair, and the UTF-8 that 8-bit text decodes to.
  virtual void AddChar(char32_t c) = 0;
  virtual void AddDecoded(std::string_view utf8) = 0;
  // The character that \line writes.
  virtual char32_t LineBreak() const { return 0x2028; }
  // The text that follows is a new paragraph.
  virtual void StartParagraph() = 0;

  // A sink that shows styles gets the text in runs: EndRun closes the text added since the
  // last run, all of it in `style`.
  virtual bool ShowsStyles() const { return false; }
  virtual void EndRun(const TRtfCharStyle& /*style*/) {}
  // The alignment of the paragraph being written.
  virtual void Align(TRtfAlignment /*alignment*/) {}
  // The colour table, entry by entry; an entry without a colour stands for the text colour.
  virtual void StartColourTable() {}
  virtual void AddColour(const std::optional<TRtfColour>& /*colour*/) {}
};

}  // namespace vyn
