#include "update/rtf/RtfPlainText.h"

#include <cstddef>

#include "platform/TextEncoding.h"
#include "update/rtf/RtfTextReader.h"
#include "update/rtf/RtfTextSink.h"

namespace vyn {

namespace {

bool IsControl(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0);
}

// The text as UTF-8 lines, formatting left out.
class TPlainTextSink : public TRtfTextSink {
public:
  std::string Take() { return std::move(FText); }

  void AddChar(char32_t c) override {
    if (!IsControl(c)) AppendUtf8(FText, c);
  }

  // The decoded text is valid UTF-8, where the C1 controls are the pairs C2 80 to C2 9F.
  void AddDecoded(std::string_view utf8) override {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c == 0xC2 && i + 1 < utf8.size() && IsControl(static_cast<unsigned char>(utf8[i + 1])))
        ++i;
      else if (c >= 0x80 || !IsControl(c))
        FText.push_back(static_cast<char>(c));
    }
  }

  char32_t LineBreak() const override { return U'\n'; }
  void StartParagraph() override { FText.push_back('\n'); }

private:
  std::string FText;
};

}  // namespace

std::string RtfToPlainText(std::string_view rtf) {
  TPlainTextSink sink;
  ReadRtfText(rtf, sink);
  return sink.Take();
}

}  // namespace vyn
