#pragma once
// Builds the text of an RTF document from the characters and bytes its reader meets, for a
// sink: 8-bit bytes wait so that multi-byte code pages are decoded whole, surrogate halves are
// paired, a paragraph break waits for the content after it (a document's last \par makes no
// empty paragraph), a table cell ends in a tab before the next content of its row, and a sink
// that shows styles gets runs of one style.

#include <string>

#include "update/rtf/RtfCodePages.h"
#include "update/rtf/RtfTextSink.h"

namespace vyn {

class TRtfTextAssembler {
public:
  explicit TRtfTextAssembler(TRtfTextSink& sink) : FSink(sink) {}

  // Content, in the format of the group that holds it.
  void AddByte(unsigned char byte, int codePage, const TRtfFormat& format);
  void AddChar(char32_t c, const TRtfFormat& format);
  void EndCell(const TRtfFormat& format);
  void BreakParagraph(TRtfAlignment alignment);
  // After the last token: what still waits goes to the sink.
  void Finish();

private:
  void BeginContent(const TRtfFormat& format);
  void AppendChar(char32_t c);
  void DropHighSurrogate();
  void FlushBytes();
  void FlushRun();
  void MaterialiseBreak();

  TRtfTextSink& FSink;
  TRtfCodePages FCodePages;

  std::string FBytes;
  int FBytesCodePage = 1252;
  std::string FDecoded;
  char32_t FHighSurrogate = 0;
  TRtfCharStyle FRunStyle;
  TRtfAlignment FLastAlignment = ralLeft;
  bool FBreakPending = false;  // a paragraph ended; the next content starts a new one
  bool FCellPending = false;   // a table cell ended; the next content in the row follows a tab
};

}  // namespace vyn
