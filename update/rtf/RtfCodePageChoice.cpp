/*
 * Records the font and code-page words as the reader meets them, keyed by font number, and answers
 * per font.
 */
#include "update/rtf/RtfCodePageChoice.h"

#include "update/rtf/RtfCodePages.h"

namespace vyn {

namespace {
// Font numbers are the document's choice; entries past this many are ignored.
constexpr std::size_t KMaxFonts = 4096;
}  // namespace

bool TRtfCodePageChoice::Take(const TRtfWord& word, int parameter, TRtfDestination destination,
                              int& groupFont) {
  switch (word.Action) {
    // Inside the font table \fN starts the entry for font N; elsewhere it switches the group's
    // font.
    case raFont:
      if (destination == rdFontTable)
        FFontDefined = parameter;
      else
        groupFont = parameter;
      return true;
    case raFontCharset:
    case raFontCodePage:
      // New fonts are added only while fewer than KMaxFonts are stored, though a stored entry can
      // still be overwritten; a charset naming no code page stores 0.
      if (destination == rdFontTable &&
          (FFontCodePages.size() < KMaxFonts || FFontCodePages.count(FFontDefined)))
        FFontCodePages[FFontDefined] =
            word.Action == raFontCharset ? CodePageOfCharset(parameter) : parameter;
      return true;
    case raCodePage:
      // \ansi, \mac, \pc and \pca carry a fixed value; \ansicpgN carries none, so its parameter is
      // used.
      FDocumentCodePage = word.Value ? word.Value : parameter;
      return true;
    case raDefaultFont:
      FDefaultFont = parameter;
      groupFont = parameter;
      return true;
    default:
      return false;
  }
}

int TRtfCodePageChoice::CodePage(int font) const {
  const auto found = FFontCodePages.find(font);
  // A missing entry, or one stored as 0 or below, falls back to the document's code page.
  return found != FFontCodePages.end() && found->second > 0 ? found->second : FDocumentCodePage;
}

}  // namespace vyn
