#include "update/rtf/RtfTextReader.h"

#include <algorithm>

#include "update/rtf/RtfCodePageChoice.h"
#include "update/rtf/RtfControlWords.h"
#include "update/rtf/RtfGroups.h"
#include "update/rtf/RtfTextAssembler.h"
#include "update/rtf/RtfTokenizer.h"

namespace vyn {

namespace {

// The state a group inherits from its parent when a brace opens it.
struct TRtfGroup {
  TRtfDestination Destination = rdText;
  // Passed to FCodePageChoice, which picks the code page of this group's 8-bit bytes.
  int Font = -1;
  int UnicodeSkip = 1;
  TRtfFormat Format;
};

class TRtfTextReader {
public:
  TRtfTextReader(std::string_view rtf, TRtfTextSink& sink)
      : FTokens(rtf), FSink(sink), FText(sink) {}

  void Read() {
    ReadRtfContent(FTokens, FGroups, *this);
    FText.Finish();
  }

  // What ReadRtfContent hands the tokens of content to.
  bool InText() { return Group().Destination == rdText; }
  void DoWord(const TRtfToken& token);
  void DoSymbol(unsigned char symbol);
  void DoText(unsigned char c);
  void AddByte(unsigned char byte);

private:
  TRtfGroup& Group() { return FGroups.Current(); }

  bool DoDestinationWord(const TRtfWord& word, int parameter);
  void DoTextWord(const TRtfWord& word, const TRtfToken& token);
  void DoFormatWord(const TRtfWord& word, const TRtfToken& token);
  void DoUnicode(int value);
  void DoColourComponent(int& component, int parameter);
  void EndColour();
  void AddChar(char32_t c) { FText.AddChar(c, Group().Format); }

  TRtfTokenizer FTokens;
  TRtfTextSink& FSink;
  TRtfTextAssembler FText;
  TRtfCodePageChoice FCodePageChoice;
  // Holds one group from the start, for text outside every brace.
  TRtfGroups<TRtfGroup> FGroups;

  // The colour table entry being read.
  int FRed = 0, FGreen = 0, FBlue = 0;
  // An entry with no \red, \green or \blue comes out as nullopt, which stands for the text colour.
  bool FColourGiven = false;
};

void TRtfTextReader::DoWord(const TRtfToken& token) {
  const TRtfDestination destination = Group().Destination;
  // Inside a skipped group every word is dropped, including destination words, so the group stays
  // skipped.
  if (destination == rdSkip) return;
  const TRtfWord* word = FindRtfWord(token.Word);
  if (!word) return;
  // The code-page choice gets the first look at every word; when it takes one, nothing else acts
  // on it.
  if (FCodePageChoice.Take(*word, token.Parameter, destination, Group().Font)) return;
  if (DoDestinationWord(*word, token.Parameter)) return;
  if (destination == rdText) DoTextWord(*word, token);
}

// The words that act in any destination; false for the others.
bool TRtfTextReader::DoDestinationWord(const TRtfWord& word, int parameter) {
  TRtfGroup& group = Group();
  switch (word.Action) {
    case raSkipGroup:
      group.Destination = rdSkip;
      return true;
    case raFontTable:
      group.Destination = rdFontTable;
      return true;
    case raColourTable:
      group.Destination = rdColourTable;
      // Cleared so that a leading ';' gives an entry without a colour:
      // "{\colortbl;\red255\green0\blue0;}" gives nullopt, then {255, 0, 0}.
      FColourGiven = false;
      FSink.StartColourTable();
      return true;
    case raRed:
      DoColourComponent(FRed, parameter);
      return true;
    case raGreen:
      DoColourComponent(FGreen, parameter);
      return true;
    case raBlue:
      DoColourComponent(FBlue, parameter);
      return true;
    case raUnicodeSkip:
      group.UnicodeSkip = std::max(0, parameter);
      return true;
    default:
      return false;
  }
}

void TRtfTextReader::DoTextWord(const TRtfWord& word, const TRtfToken& token) {
  switch (word.Action) {
    case raParagraph:
    case raRow:
      // \row ends a paragraph, just as \par does, taking the alignment in force at the break.
      FText.BreakParagraph(Group().Format.Alignment);
      break;
    case raChar:
      // The line separator becomes whatever the sink gives for \line; the plain-text sink gives
      // '\n'.
      AddChar(word.Value == 0x2028 ? FSink.LineBreak() : static_cast<char32_t>(word.Value));
      break;
    case raCell:
      FText.EndCell(Group().Format);
      break;
    case raUnicode:
      DoUnicode(token.Parameter);
      break;
    default:
      DoFormatWord(word, token);
      break;
  }
}

void TRtfTextReader::DoFormatWord(const TRtfWord& word, const TRtfToken& token) {
  TRtfGroup& group = Group();
  TRtfCharStyle& style = group.Format.Style;
  // "\b" and "\b1" turn bold on and "\b0" turns it off; the same holds for italic and underline.
  const bool on = !token.HasParameter || token.Parameter != 0;
  switch (word.Action) {
    case raParagraphDefaults:
      group.Format.Alignment = ralLeft;
      break;
    case raPlain:
      style = TRtfCharStyle();
      group.Font = FCodePageChoice.DefaultFont();
      break;
    case raBold:
      style.Bold = on;
      break;
    case raItalic:
      style.Italic = on;
      break;
    case raUnderline:
      style.Underline = on;
      break;
    case raUnderlineNone:
      style.Underline = false;
      break;
    case raFontSize:
      // A missing or non-positive size gives the default: \fs0 gives 24, and \fs99999 is capped at
      // 3276.
      style.HalfPoints = token.HasParameter && token.Parameter > 0
                             ? std::min(token.Parameter, KRtfMaxHalfPoints)
                             : KRtfDefaultHalfPoints;
      break;
    case raColour:
      // A negative index becomes 0, which is the text colour.
      style.Colour = std::max(0, token.Parameter);
      break;
    case raAlign:
      group.Format.Alignment = static_cast<TRtfAlignment>(word.Value);
      break;
    default:
      break;
  }
}

void TRtfTextReader::DoSymbol(unsigned char symbol) {
  // A group marked with \* is skipped whole, whatever words follow in it.
  if (symbol == '*') {
    Group().Destination = rdSkip;
    return;
  }
  if (!InText()) return;
  // A backslash before a raw line break counts as a paragraph break.
  if (symbol == '\r' || symbol == '\n')
    FText.BreakParagraph(Group().Format.Alignment);
  else
    AddChar(RtfSymbolChar(symbol));
}

void TRtfTextReader::DoText(unsigned char c) {
  switch (Group().Destination) {
    case rdText:
      // A raw tab is kept; other bytes below 0x20, such as line breaks in the source, are dropped;
      // the rest go through the group's code page.
      if (c == '\t')
        AddChar(c);
      else if (c >= 0x20)
        AddByte(c);
      break;
    case rdColourTable:
      if (c == ';') EndColour();
      break;
    case rdFontTable:
    case rdSkip:
      break;
  }
}

void TRtfTextReader::AddByte(unsigned char byte) {
  TRtfGroup& group = Group();
  FText.AddByte(byte, FCodePageChoice.CodePage(group.Font), group.Format);
}

// \uN writes UTF-16 units as signed 16-bit numbers; a few writers give whole code points.
void TRtfTextReader::DoUnicode(int value) {
  if (value < 0) value += 0x10000;
  AddChar(value >= 0 && value <= 0x10FFFF ? static_cast<char32_t>(value) : 0xFFFD);
  FGroups.SkipFallback();
}

void TRtfTextReader::DoColourComponent(int& component, int parameter) {
  if (Group().Destination != rdColourTable) return;
  // Components are clamped, so \red300 gives 255.
  component = std::clamp(parameter, 0, 255);
  FColourGiven = true;
}

void TRtfTextReader::EndColour() {
  FSink.AddColour(FColourGiven ? std::optional(TRtfColour{FRed, FGreen, FBlue}) : std::nullopt);
  FRed = FGreen = FBlue = 0;
  FColourGiven = false;
}

}  // namespace

// The reader holds the sink by reference and lives only for this call.
void ReadRtfText(std::string_view rtf, TRtfTextSink& sink) {
  TRtfTextReader(rtf, sink).Read();
}

}  // namespace vyn
