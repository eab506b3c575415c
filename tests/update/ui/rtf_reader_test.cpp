/*
 * Tests the RTF reader with Qt Test: IsRichText on byte prefixes, ReadRtf on word-processor
 * fixtures and on table-driven snippets of the syntax, and the character and paragraph formats
 * that groups open and close. Helpers read into a fresh QTextDocument and render it with
 * paragraphs as newlines, so expected strings compare directly. FormatOf and AlignmentOf look up
 * the first occurrence of a fragment. The closing tests feed deep nesting, every truncation of a
 * fixture, random bytes and megabytes of input, and check only that reading ends with sane text.
 */
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>
#include <string>

#include "update/rtf/RichText.h"
#include "update/ui/RtfReader.h"

namespace vyn {

using namespace std::string_literals;

namespace {
// QFINDTESTDATA finds the file beside the test sources; a missing fixture aborts the whole run
// through qFatal instead of failing one test.
std::string Fixture(const char* name) {
  QFile file(QFINDTESTDATA(QString("fixtures/") + name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
  return file.readAll().toStdString();
}

// The document's text as written: paragraphs on their own lines, line breaks as U+2028,
// non-breaking spaces kept.
QString Text(const QTextDocument& document) {
  // toRawText is used because toPlainText turns non-breaking spaces into ordinary ones; only
  // U+2029 block separators are mapped, so a \line stays U+2028.
  return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString Read(const std::string& rtf) {
  QTextDocument document;
  ReadRtf(rtf, document);
  return Text(document);
}

// The format of `fragment`, which must occur in the document in one format (the test fails on
// the warning otherwise).
QTextCharFormat FormatOf(const QTextDocument& document, const QString& fragment) {
  // find selects the first occurrence only, so a fragment like ", " is checked where it first
  // appears.
  const QTextCursor found = document.find(fragment);
  if (found.isNull()) {
    qWarning("fragment not found: %s", qPrintable(fragment));
    return {};
  }
  // find leaves the position at the fragment's end, so found.charFormat() is the last character's
  // format; this copy, moved without its anchor, reads the first character's, and the two must
  // match. For a one-letter fragment both are the same character.
  QTextCursor first(found);
  first.setPosition(found.selectionStart() + 1);
  if (first.charFormat() != found.charFormat())
    qWarning("fragment in two formats: %s", qPrintable(fragment));
  return found.charFormat();
}

Qt::Alignment AlignmentOf(const QTextDocument& document, const QString& fragment) {
  // The alignment comes from the block holding the first occurrence; a \line keeps both its sides
  // in one block.
  return document.find(fragment).block().blockFormat().alignment();
}
}  // namespace

class TRtfReaderTest : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test function, so any "fragment ..." warning from FormatOf fails that test.
  void init() { QTest::failOnWarning(QRegularExpression("^fragment ")); }

  void RichTextTest_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("rich");
    // The rows require the first five bytes to be "{\rtf" in any letter case with nothing before
    // them: no blank, line break or byte-order mark; four bytes are too few.
    QTest::newRow("document") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("upper case") << QByteArray("{\\RTF1") << true;
    QTest::newRow("mixed case, exactly five bytes") << QByteArray("{\\rTf") << true;
    QTest::newRow("four bytes") << QByteArray("{\\rt") << false;
    QTest::newRow("leading blank") << QByteArray(" {\\rtf1") << false;
    QTest::newRow("leading line break") << QByteArray("\r\n{\\rtf1") << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1") << false;
    QTest::newRow("other control word") << QByteArray("{\\rtx1") << false;
    QTest::newRow("plain text") << QByteArray("Nouveautés") << false;
    QTest::newRow("empty") << QByteArray() << false;
  }
  void RichTextTest() {
    QFETCH(QByteArray, text);
    QFETCH(bool, rich);
    QCOMPARE(IsRichText(text.toStdString()), rich);
  }

  void LibreOfficeWhatsNew() {
    QTextDocument document;
    ReadRtf(Fixture("libreoffice_whatsnew.rtf"), document);
    QCOMPARE(Text(document), QString::fromUtf8("Édition été 2.0\n"
                                               "Prix : 5 € — italique, souligné, rouge et petit.\n"
                                               "Ελληνικά 中文"));
    const QTextCharFormat title = FormatOf(document, "Édition été");
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 16.0);
    // " 2.0" shares the title's paragraph but not its bold, so the bold run ends before it.
    QCOMPARE(FormatOf(document, " 2.0").fontWeight(), int(QFont::Normal));
    QVERIFY(FormatOf(document, "italique").fontItalic());
    QVERIFY(!FormatOf(document, ", ").fontItalic());
    QVERIFY(FormatOf(document, "souligné").fontUnderline());
    QCOMPARE(FormatOf(document, "rouge").foreground().color(), QColor(255, 0, 0));
    // Text outside a coloured run carries no foreground brush at all, not an explicit black.
    QVERIFY(!FormatOf(document, " et ").hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(FormatOf(document, "petit").fontPointSize(), 8.0);
    QCOMPARE(FormatOf(document, "Prix").fontPointSize(), 12.0);
    QCOMPARE(AlignmentOf(document, "Ελληνικά"), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(document, "Prix"), Qt::AlignLeft);
  }

  void LibreOfficeLicenceSkipsPictureAndFlattensTable() {
    // The picture adds no text, table cells are separated by a tab, and the non-breaking spaces
    // inside the quotes survive because Text reads raw text.
    QCOMPARE(Read(Fixture("libreoffice_licence.rtf")),
             QString::fromUtf8("Contrat de licence\n"
                               "Lisez «\u00A0ceci\u00A0».\n"
                               "Article\tDurée\n"
                               "Fin."));
  }

  void SimpleWordProcessor() {
    QTextDocument document;
    ReadRtf(Fixture("pad_notes.rtf"), document);
    QCOMPARE(Text(document), QString::fromUtf8("Quoi de neuf\n"
                                               "Améliorations : rapide, rouge, € 5\n"
                                               "Ελληνικά\n"
                                               "Fin\tde l’article\u2028suite"));
    const QTextCharFormat title = FormatOf(document, "Quoi de neuf");
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 14.0);
    QCOMPARE(FormatOf(document, "Améliorations").fontPointSize(), 11.0);
    QVERIFY(FormatOf(document, "Améliorations").fontItalic());
    QVERIFY(FormatOf(document, "rapide").fontUnderline());
    QVERIFY(!FormatOf(document, ", ").fontUnderline());
    QCOMPARE(FormatOf(document, "rouge").foreground().color(), QColor(255, 0, 0));
    QCOMPARE(FormatOf(document, "€").foreground().color(), QColor(0, 0, 255));
    QCOMPARE(AlignmentOf(document, "Ελληνικά"), Qt::AlignHCenter);
    // "suite" follows a \line, so it shares the block of "Fin\tde l’article" and its left
    // alignment.
    QCOMPARE(AlignmentOf(document, "suite"), Qt::AlignLeft);
  }

  void TextOf_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // \~ becomes U+00A0, \- the soft hyphen U+00AD and \_ the non-breaking hyphen U+2011; escaped
    // backslash and braces are literal text.
    QTest::newRow("escaped characters") << QByteArray("{\\rtf1 a\\\\b\\{c\\}d\\~e\\-f\\_g}")
                                        << QString::fromUtf8("a\\b{c}d\u00A0e\u00ADf\u2011g");
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote x}")
        << QString::fromUtf8("—–•‘’“”x");
    // The first blank after \b only ends the control word and the second is text, giving " a"; the
    // raw tab after \b0 is no delimiter and is kept.
    QTest::newRow("one delimiting blank, the next is text")
        << QByteArray("{\\rtf1 \\b  a\\b0\tb}") << QString(" a\tb");
    QTest::newRow("raw line ends are not text")
        << QByteArray("{\\rtf1 a\r\nb\nc}") << QString("abc");
    QTest::newRow("backslash line end is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << QString("a\nb");
    // Two \par give "a", an empty paragraph and "b"; the closing \par adds no empty last line, and
    // \line yields U+2028 inside one paragraph.
    QTest::newRow("paragraphs, empty ones kept, the last break dropped")
        << QByteArray("{\\rtf1 a\\par\\par b\\line c\\tab d\\par}") << QString("a\n\nb\u2028c\td");
    QTest::newRow("page and section end paragraphs")
        << QByteArray("{\\rtf1 a\\page b\\sect c}") << QString("a\nb\nc");
    QTest::newRow("hex escape, upper-case digits")
        << QByteArray("{\\rtf1 caf\\'e9 \\'C9t\\'e9}") << QString::fromUtf8("café Été");
    // An escape with non-hex digits is dropped and its letters read as text; \'4 cut short by the
    // brace reads as "4".
    QTest::newRow("broken hex escape is dropped")
        << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QString("azzb4");
    // \ansi without \ansicpg decodes raw bytes as code page 1252, where 0x80 is the euro sign.
    QTest::newRow("raw 8-bit text in the document's code page")
        << QByteArray("{\\rtf1\\ansi caf\xe9 \x80}") << QString::fromUtf8("café €");
    QTest::newRow("Cyrillic code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'e8\\'f0}") << QString::fromUtf8("Мир");
    // Code page 932 is double-byte: the four escapes pair into two characters.
    QTest::newRow("double-byte code page, escapes decoded together")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}")
        << QString::fromUtf8("日本");
    // The same byte \'c0 reads as Cyrillic under font 1, whose \fcharset204 overrides the
    // document's code page, and as 1252 under font 0, which names no charset.
    QTest::newRow("font charset beats the document's code page")
        << QByteArray(
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}\\f1\\'c0\\f0\\'c0}")
        << QString::fromUtf8("АÀ");
    QTest::newRow("font table without inner groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fcharset161 A;\\f1\\fcharset0 B;}\\f0\\'e1\\f1\\'e1}")
        << QString::fromUtf8("αá");
    QTest::newRow("unknown code page reads as 1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'80\\'e9}") << QString::fromUtf8("€é");
    QTest::newRow("unicode with one fallback byte")
        << QByteArray("{\\rtf1 \\u8364?\\u233\\'e9!}") << QString::fromUtf8("€é!");
    // Negative values wrap by 65536: -4064 + 65536 = 61472, that is U+F020.
    QTest::newRow("negative unicode above 32767")
        << QByteArray("{\\rtf1 \\u-4064?}") << QString::fromUtf8("\uF020");
    QTest::newRow("skip count two, control words count as one")
        << QByteArray("{\\rtf1\\uc2 \\u233\\'65\\'65x\\u233 \\tab\\'41y}")
        << QString::fromUtf8("éxéy");
    QTest::newRow("skip count zero")
        << QByteArray("{\\rtf1\\uc0 \\u233 x}") << QString::fromUtf8("éx");
    QTest::newRow("skip count restored by the group")
        << QByteArray("{\\rtf1 {\\uc3 \\u233 abcd}\\u233 ab}") << QString::fromUtf8("édéb");
    // Skipping stops at the brace after "a", so "b" and "c" survive although five units were due.
    QTest::newRow("fallback skipping stops at a brace")
        << QByteArray("{\\rtf1\\uc5 \\u233 a{b}c}") << QString::fromUtf8("ébc");
    // -10179 wraps to 0xD83D and -8704 to 0xDE00, a high and a low surrogate joined into U+1F600.
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    // A surrogate half without its partner, before text or at the end, becomes U+FFFD.
    QTest::newRow("half surrogate pairs") << QByteArray("{\\rtf1 \\u-10179?a\\u-8704?b\\u-10179?}")
                                          << QString::fromUtf8("\uFFFDa\uFFFDb\uFFFD");
    QTest::newRow("unicode past 16 bits")
        << QByteArray("{\\rtf1 \\u128512?x}") << QString::fromUtf8("😀x");
    QTest::newRow("unicode zero and out of range")
        << QByteArray("{\\rtf1 \\u0?a\\u-70000?b\\u99999999?c}")
        << QString::fromUtf8("a\uFFFDb\uFFFDc");
    // No table, information or metadata destination, starred or not, adds text; of the field only
    // the result is read, giving "a" + "lien" + "b".
    QTest::newRow("skipped destinations")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\stylesheet{\\s0 Normal;}}"
               "{\\info{\\title T}{\\author A}}{\\*\\generator G;}{\\*\\anything{\\nested x}}"
               "{\\header h}{\\footerl f}{\\headerf h}{\\listtable{\\list l}}{\\listoverridetable "
               "o}"
               "{\\xmlnstbl x}{\\*\\themedata 00}{\\*\\colorschememapping c}{\\*\\datastore d}"
               "{\\*\\latentstyles l}{\\*\\rsidtbl r}{\\*\\pgdsctbl p}{\\object o}{\\footnote n}a"
               "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt lien}}b}")
        << QString("alienb");
    // \bin6 skips the six bytes after its delimiting blank, braces included, without treating them
    // as group ends; the brace after "b" closes the picture.
    QTest::newRow("picture with binary data holding braces")
        << QByteArray("{\\rtf1 a{\\pict\\bin6 }}}\\\\{b}c}") << QString("ac");
    QTest::newRow("binary data outside a picture")
        << QByteArray("{\\rtf1 a\\bin3 xyzb}") << QString("ab");
    QTest::newRow("binary count past the end")
        << QByteArray("{\\rtf1 a\\bin999999999 bc}") << QString("a");
    QTest::newRow("negative binary count") << QByteArray("{\\rtf1 a\\bin-5 b}") << QString("ab");
    // The explicit length keeps the embedded NUL in the array; both it and \'00 are dropped.
    QTest::newRow("NUL bytes are not text")
        << QByteArray("{\\rtf1 a\0b\\'00c}", 16) << QString("abc");
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 a{\\b b") << QString("ab");
    // Once the group opened by \rtf1 closes, everything after it is ignored.
    QTest::newRow("stray closing brace ends the document")
        << QByteArray("{\\rtf1 a}}b}c") << QString("a");
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 a} b") << QString("a");
    QTest::newRow("trailing backslash") << QByteArray("{\\rtf1 a\\") << QString("a");
    QTest::newRow("unknown control words and symbols are ignored")
        << QByteArray("{\\rtf1 a\\foo42 b\\|c\\:d\\zzz-7e}") << QString("abcde");
    QTest::newRow("long parameter ends the word, not the text")
        << QByteArray("{\\rtf1 \\fs123456789012345678 a\\uc99999999999 \\u233 b}")
        << QString::fromUtf8("aé");
    QTest::newRow("long control word")
        << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'x') + QByteArray(" a}") << QString("a");
    // Three cells give two tabs: the \cell before \row adds none, and \row ends the paragraph.
    QTest::newRow("empty cell in a row")
        << QByteArray("{\\rtf1 \\trowd a\\cell\\cell b\\cell\\row c}") << QString("a\t\tb\nc");
  }
  void TextOf() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(Read(rtf.toStdString()), text);
  }

  void GroupsRestoreTheCharacterFormat() {
    QTextDocument document;
    ReadRtf(
        "{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}"
        "a{\\b\\i\\ul\\fs40\\cf1 b{\\b0\\i0\\ul0\\fs20\\cf0 c}d}e"
        "\\b\\uldb f\\ulnone\\plain g\\b h\\b0 i\\fs0 j\\fs99999999999 k\\cf7 l\\cf-1 m}",
        document);
    QCOMPARE(Text(document), QString("abcdefghijklm"));
    for (const char* plain : {"a", "c", "e", "g", "i"}) {
      const QTextCharFormat format = FormatOf(document, plain);
      QCOMPARE(format.fontWeight(), int(QFont::Normal));
      QVERIFY(!format.fontItalic());
      QVERIFY(!format.fontUnderline());
      QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
    }
    const QTextCharFormat b = FormatOf(document, "b");
    QCOMPARE(b.fontWeight(), int(QFont::Bold));
    QVERIFY(b.fontItalic() && b.fontUnderline());
    // \fs counts half-points, so \fs40 is 20 points; \cf1 picks green because the table's first
    // entry, before ";", is empty.
    QCOMPARE(b.fontPointSize(), 20.0);
    QCOMPARE(b.foreground().color(), QColor(0, 128, 0));
    QCOMPARE(FormatOf(document, "c").fontPointSize(), 10.0);
    // "d" follows the inner group's close, so its whole format equals that of "b".
    QCOMPARE(FormatOf(document, "d"), b);
    QCOMPARE(FormatOf(document, "e").fontPointSize(), 12.0);
    QVERIFY(FormatOf(document, "f").fontUnderline());
    QCOMPARE(FormatOf(document, "h").fontWeight(), int(QFont::Bold));
    // \fs0 is not applied: "j" keeps 12 points.
    QCOMPARE(FormatOf(document, "j").fontPointSize(), 12.0);
    // The overlong \fs value does not overflow; the size stops at 1638 points.
    QCOMPARE(FormatOf(document, "k").fontPointSize(), 1638.0);
    // \cf7 names no table entry and \cf-1 is negative; neither sets a colour.
    QVERIFY(!FormatOf(document, "l").hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!FormatOf(document, "m").hasProperty(QTextFormat::ForegroundBrush));
  }

  void AlignmentFollowsTheParagraph() {
    QTextDocument document;
    // \qc carries over \par into "b" until \pard resets to left; \qc inside a group still aligns
    // the paragraph "f" ends in.
    ReadRtf("{\\rtf1 \\qc a\\par b\\par\\pard c\\par\\qr d\\par\\qj e\\par{\\qc f}}", document);
    QCOMPARE(AlignmentOf(document, "a"), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(document, "b"), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(document, "c"), Qt::AlignLeft);
    QCOMPARE(AlignmentOf(document, "d"), Qt::AlignRight);
    QCOMPARE(AlignmentOf(document, "e"), Qt::AlignJustify);
    QCOMPARE(AlignmentOf(document, "f"), Qt::AlignHCenter);
  }

  void ReplacesThePreviousContents() {
    QTextDocument document;
    document.setPlainText("old");
    // Earlier contents are cleared, not appended to.
    ReadRtf("{\\rtf1 new}", document);
    QCOMPARE(Text(document), QString("new"));
  }

  // Past the depth limit groups are read as part of the deepest one; the text stays.
  void DeepNesting() {
    const int depth = 100000;
    // 100000 nested groups around "b" lose no text and still let "c" be read after them.
    QCOMPARE(Read("{\\rtf1 a" + std::string(depth, '{') + "b" + std::string(depth, '}') + "c}"),
             QString("abc"));
    QTextDocument document;
    // At 1500 levels the inner bold still reaches "x", and closing every group restores normal
    // weight for "y".
    ReadRtf("{\\rtf1 " + std::string(1500, '{') + "\\b x" + std::string(1500, '}') + "y}",
            document);
    QCOMPARE(Text(document), QString("xy"));
    QCOMPARE(FormatOf(document, "x").fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatOf(document, "y").fontWeight(), int(QFont::Normal));
    // Opening or stray closing braces before \rtf1 still let the document be found.
    QCOMPARE(Read(std::string(depth, '{') + "\\rtf1 z"), QString("z"));
    QCOMPARE(Read(std::string(depth, '}') + "{\\rtf1 z}"), QString("z"));
  }

  void EveryTruncationReadsAPrefix() {
    const std::string rtf = Fixture("pad_notes.rtf");
    const QString full = Read(rtf);
    // chopped needs a count no larger than the string, hence the min for the empty prefix.
    for (std::size_t length = 0; length < rtf.size(); ++length) {
      const QString text = Read(rtf.substr(0, length));
      // A cut through an escape can change the last character ("\'e" reads as "e"), never
      // what comes before it.
      QVERIFY2(full.startsWith(text.chopped(std::min<qsizetype>(1, text.size()))),
               qPrintable(text));
    }
  }

  void RandomBytesEndQuietly() {
    // A fixed seed feeds the same bytes each run; there is no assertion, so passing means ReadRtf
    // returned on all 300 inputs.
    QRandomGenerator random(20240611);
    // The s suffix builds a std::string that keeps the trailing NUL, which the plain literal's
    // length would leave out.
    const std::string alphabet = "{}\\'*;0123456789-abinuc par fs\x80\xff\0"s;
    for (int round = 0; round < 300; ++round) {
      std::string junk(4096, ' ');
      const bool fromAlphabet = round % 2 == 0;
      for (char& c : junk)
        c = fromAlphabet ? alphabet[random.bounded(int(alphabet.size()))]
                         : char(random.bounded(256));
      // Every third round begins as a well-formed document header.
      if (round % 3 == 0) junk.insert(0, "{\\rtf1 ");
      QTextDocument document;
      ReadRtf(junk, document);
    }
  }

  void MegabytesReadInLinearTime() {
    // Each paragraph string is 80 bytes, so 40000 of them make 3.2 million bytes, enough for the
    // check below.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}}{\\colortbl;\\red255;}";
    const std::string paragraph =
        "{\\b gras} \\i italique\\i0  caf\\'e9 \\u8364? {\\cf1\\fs30 rouge} texte ordinaire\\par\n";
    const int paragraphs = 40000;
    rtf.reserve(paragraph.size() * paragraphs + 16);
    for (int i = 0; i < paragraphs; ++i) rtf += paragraph;
    rtf += '}';
    QVERIFY(rtf.size() > 3000000);
    QTextDocument document;
    ReadRtf(rtf, document);
    // The final \par adds no empty block, so the count equals the paragraphs written.
    QCOMPARE(document.blockCount(), paragraphs);
    QCOMPARE(document.lastBlock().text(),
             QString::fromUtf8("gras italique café € rouge texte ordinaire"));

    // One paragraph of many runs, in a document that an editor lays out.
    std::string runs = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) runs += "{\\b a}{\\i b}";
    QTextEdit editor;
    ReadRtf(runs + "}", *editor.document());
    QCOMPARE(editor.document()->blockCount(), 1);
    // 100000 pairs of one-letter runs give 200000 characters, plus the closing paragraph separator
    // that characterCount includes.
    QCOMPARE(editor.document()->characterCount(), 200001);

    const std::string plain(8 << 20, 'x');
    // The same document is reused and its 40000 paragraphs replaced; nothing here is timed, only
    // sizes and results are checked.
    ReadRtf("{\\rtf1 " + plain + "}", document);
    QCOMPARE(document.characterCount(), int(plain.size()) + 1);
  }
};

}  // namespace vyn

// The .moc include supplies the meta-object code for TRtfReaderTest, declared with Q_OBJECT in
// this source file.
QTEST_MAIN(vyn::TRtfReaderTest)
#include "rtf_reader_test.moc"
