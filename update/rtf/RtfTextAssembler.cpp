#include "update/rtf/RtfTextAssembler.h"

namespace vyn {

namespace {

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void TRtfTextAssembler::AddByte(unsigned char byte, int codePage, const TRtfFormat& format) {
  BeginContent(format);
  if (!FBytes.empty() && codePage != FBytesCodePage) FlushBytes();
  FBytesCodePage = codePage;
  FBytes.push_back(static_cast<char>(byte));
}

void TRtfTextAssembler::AddChar(char32_t c, const TRtfFormat& format) {
  if (c == 0) return;
  BeginContent(format);
  AppendChar(c);
}

void TRtfTextAssembler::EndCell(const TRtfFormat& format) {
  BeginContent(format);
  FCellPending = true;
}

// The break is only noted; the paragraph it ends takes the alignment in force at the break.
void TRtfTextAssembler::BreakParagraph(TRtfAlignment alignment) {
  FlushRun();
  MaterialiseBreak();
  FSink.Align(alignment);
  FBreakPending = true;
  FCellPending = false;
}

void TRtfTextAssembler::Finish() {
  FlushRun();
  if (!FBreakPending) FSink.Align(FLastAlignment);
}

// Everything that adds text comes through here first: it opens the paragraph that a break left
// pending, starts a new run when the style changed, and puts the tab between two cells.
void TRtfTextAssembler::BeginContent(const TRtfFormat& format) {
  MaterialiseBreak();
  if (FSink.ShowsStyles() && !(format.Style == FRunStyle)) {
    FlushRun();
    FRunStyle = format.Style;
  }
  FLastAlignment = format.Alignment;
  if (FCellPending) {
    FCellPending = false;
    AppendChar(U'\t');
  }
}

// Surrogates arrive one \u at a time: a high one waits for its low one, and a half pair is
// written as the replacement character rather than kept broken.
void TRtfTextAssembler::AppendChar(char32_t c) {
  FlushBytes();
  if (IsHighSurrogate(c)) {
    DropHighSurrogate();
    FHighSurrogate = c;
    return;
  }
  if (IsLowSurrogate(c)) {
    c = FHighSurrogate ? 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (c - 0xDC00) : 0xFFFD;
    FHighSurrogate = 0;
  } else {
    DropHighSurrogate();
  }
  FSink.AddChar(c);
}

void TRtfTextAssembler::DropHighSurrogate() {
  if (!FHighSurrogate) return;
  FHighSurrogate = 0;
  FSink.AddChar(0xFFFD);
}

void TRtfTextAssembler::FlushBytes() {
  if (FBytes.empty()) return;
  DropHighSurrogate();
  FDecoded.clear();
  FCodePages.AppendDecoded(FDecoded, FBytesCodePage, FBytes);
  FBytes.clear();
  FSink.AddDecoded(FDecoded);
}

void TRtfTextAssembler::FlushRun() {
  FlushBytes();
  DropHighSurrogate();
  FSink.EndRun(FRunStyle);
}

void TRtfTextAssembler::MaterialiseBreak() {
  if (!FBreakPending) return;
  FlushRun();
  FSink.StartParagraph();
  FBreakPending = false;
}

}  // namespace vyn
