#include "update/ui/RtfReader.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "update/rtf/RtfTextReader.h"
#include "update/rtf/RtfTextSink.h"

namespace vyn {

namespace {

// The colour table is indexed by numbers the document chooses; entries past this are ignored.
constexpr std::size_t KMaxColours = 4096;

Qt::Alignment QtAlignment(TRtfAlignment alignment) {
  switch (alignment) {
    case ralCentre:
      return Qt::AlignHCenter;
    case ralRight:
      return Qt::AlignRight;
    case ralJustify:
      return Qt::AlignJustify;
    default:
      return Qt::AlignLeft;
  }
}

// Writes runs of text in their style and paragraphs in their alignment at a cursor.
class TDocumentSink : public TRtfTextSink {
public:
  explicit TDocumentSink(QTextDocument& document) : FCursor(&document) {}

  QTextCursor& Cursor() { return FCursor; }

  void AddChar(char32_t c) override {
    if (c > 0xFFFF)
      FText.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
    else
      FText.append(QChar(static_cast<char16_t>(c)));
  }
  void AddDecoded(std::string_view utf8) override {
    FText.append(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  }
  void StartParagraph() override { FCursor.insertBlock(); }

  bool ShowsStyles() const override { return true; }
  void EndRun(const TRtfCharStyle& style) override;
  void Align(TRtfAlignment alignment) override {
    QTextBlockFormat format;
    format.setAlignment(QtAlignment(alignment));
    FCursor.mergeBlockFormat(format);
  }
  void StartColourTable() override { FColours.clear(); }
  void AddColour(const std::optional<TRtfColour>& colour) override {
    if (FColours.size() < KMaxColours)
      FColours.push_back(colour ? QColor(colour->Red, colour->Green, colour->Blue) : QColor());
  }

private:
  QTextCursor FCursor;
  QString FText;  // the run being read
  std::vector<QColor> FColours;
};

void TDocumentSink::EndRun(const TRtfCharStyle& style) {
  if (FText.isEmpty()) return;
  QTextCharFormat format;
  format.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style.Italic);
  format.setFontUnderline(style.Underline);
  format.setFontPointSize(style.HalfPoints / 2.0);
  const int colour = style.Colour;
  if (colour < static_cast<int>(FColours.size()) && FColours[colour].isValid())
    format.setForeground(FColours[colour]);
  FCursor.insertText(FText, format);
  FText.clear();
}

}  // namespace

void ReadRtf(std::string_view rtf, QTextDocument& document) {
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.clear();
  TDocumentSink sink(document);
  // One edit block: the document lays its text out once at the end, not after every run, which
  // would make a paragraph of many runs quadratic.
  sink.Cursor().beginEditBlock();
  ReadRtfText(rtf, sink);
  sink.Cursor().endEditBlock();
  document.setUndoRedoEnabled(undo);
}

}  // namespace vyn
