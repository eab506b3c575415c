#pragma once
// Reads rich text (RTF) for a sink: the document's characters in their code pages, paragraphs,
// table cells, bold, italic, underline, point sizes, colours and alignment; pictures, objects,
// headers and the other non-text parts are left out. The text comes from a server: any input
// ends in bounded time and memory, linear in its length, and what could be read is kept.

#include <string_view>

#include "update/rtf/RtfTextSink.h"

namespace vyn {

void ReadRtfText(std::string_view rtf, TRtfTextSink& sink);

}  // namespace vyn
