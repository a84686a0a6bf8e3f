/*
 * Checks how lines of a UTF-16LE data file become a translation table and how texts are then
 * looked up in it. Source texts are reduced to a key form, so marks, spaces and line breaks do not
 * affect a match, and neither does the case of A to Z. The first tests feed lines straight to the
 * table; the fixture tests go through real files and also cover line splitting, files that cannot
 * be read and very long tables. A failed load is kept in the table as a reason, and the caller has
 * to ask for it.
 */
#include "lang/translation_table.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/file_error.h"
#include "tests/lang/test_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST(TranslationTableTest, KeyFormDropsMarksSpacesAndLineBreaksOnly) {
  EXPECT_EQ(KeyForm(u"&Import  EXE\r\n\tfile"), u"ImportEXEfile");
  // The ideographic space and the vertical tab are kept, while the plain space between them goes.
  EXPECT_EQ(KeyForm(u"全\u3000角 x\v"), u"全\u3000角x\v");
  EXPECT_EQ(KeyForm(u""), u"");
}

TEST(TranslationTableTest, UnfoldsEscapes) {
  // A backslash before n, r or t gives the control character; before another character it just
  // disappears, and so does one at the end. A doubled backslash is used up as a pair, so the n
  // after it remains a letter.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"a\\nb", u"a\nb"},      {u"\\r\\t", u"\r\t"}, {u"\\\\n", u"\\n"},
      {u"\\\"q\\\"", u"\"q\""}, {u"end\\", u"end"},   {u"\\x", u"x"},
  };
  for (const auto& [text, unfolded] : cases)
    EXPECT_EQ(UnfoldEscapes(text), unfolded) << text.size();
}

TEST(TranslationTableTest, TranslatesByKeyForm) {
  CTranslationTable table;
  for (auto line : {u"\"&Import EXE file\"=\"Import &EXE\"", u"\"Line\\r\\nbreak\"=\"two\\nlines\"",
                    u"\"Straße\"=\"street\"", u"\"中文\"=\"Chinese\r"}) {
    table.AddLine(line);
  }
  // The result is either the stored translation or the caller's own text, never the key form. Thus
  // the two spaces around a lone mark come back as they were.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"&Import EXE file", u"Import &EXE"},
      {u"ImportEXEfile", u"Import &EXE"},     // marks and spaces do not count
      {u"import exe &FILE", u"Import &EXE"},  // nor the case of A-Z
      {u"Line\r\nbreak", u"two\nlines"},      // a real line break
      {u"Linebreak", u"two\nlines"},          // or none at all
      {u"STRASSE", u"STRASSE"},               // no match: unchanged
      {u"strAße", u"street"},
      {u"straSSe", u"straSSe"},
      {u"中文", u"Chinese\r"},  // no closing quote: the CR stays
      {u"", u""},
      {u"  & ", u"  & "},  // empty key form: unchanged
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(table.Translate(text), expected);
}

TEST(TranslationTableTest, EntryLineRules) {
  // The first character of a line is dropped, the rest is split at the first quote, equals sign,
  // quote, and the translation ends before its last quote. In the first case this gives the source
  // a and a translation that still contains the second separator.
  const struct {
    std::u16string_view line, text, expected;
  } cases[] = {
      {u"\"a\"=\"x\"=\"y\"", u"a", u"x\"=\"y"},  // splits at the first separator
      {u"\"a\"=\"\"", u"a", u"a"},               // empty translation adds nothing
      {u"\"a\" = \"x\"", u"a", u"a"},            // no separator: skipped
      {u"Xa\"=\"x\"", u"a", u"x"},               // any first character is dropped
      {u"\"=\"x\"", u"", u""},                   // empty source matches nothing
      {u"\"say \\\"hi\\\"\"=\"\\\"ok\\\"\"", u"say\"hi\"", u"\"ok\""},
      // Spaces go before escapes are unfolded: "\ n" becomes "\n", a line
      // break that the key drops, never a space and the letter n.
      {u"\"a\\ nb\"=\"x\"", u"ab", u"x"},
      {u"\"a\\ nb\"=\"x\"", u"anb", u"anb"},
  };
  for (const auto& c : cases) {
    // A fresh table for each case, or an entry for a from an earlier line would answer for a line
    // that should add nothing.
    CTranslationTable table;
    table.AddLine(c.line);
    EXPECT_EQ(table.Translate(c.text), c.expected) << testing::Utf16LeBytes(c.line);
  }
}

class DataFileTest : public ::testing::Test {
 protected:
  // Each call replaces the same lang.txt. The path is returned so that the call can stand in the
  // constructor argument of the table.
  std::filesystem::path Write(std::u16string_view text) {
    const auto path = dir_.path() / "lang.txt";
    testing::WriteUtf16LeFile(path, text);
    return path;
  }
  testing::ScopedTempDir dir_;
  testing::RecordingMessageBoxes boxes_;
};

TEST_F(DataFileTest, ReadsLinesAndLaterLinesWin) {
  // The comment line and the blank line contain no separator and add nothing. Yes and YES have the
  // same key, so the second translation is the one found.
  CTranslationTable table(
      Write(u"; comment\n\"Yes\"=\"first\"\r\n\r\n\"YES\"=\"second\"\r\n\"No\"=\"n\""));
  EXPECT_EQ(table.m_loaded, 1);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(table.Translate(u"yes"), u"second");
  EXPECT_EQ(table.Translate(u"No"), u"n");  // last line without a line feed
}

TEST_F(DataFileTest, CarriageReturnBeforeTheLineFeedStaysInTheLine) {
  // Lines are cut at the line feed only. In the Save line the carriage return stands after the
  // closing quote and is dropped with it.
  CTranslationTable table(Write(u"\"Open\"=\"Ouvrir\r\n\"Save\"=\"Enregistrer\"\r\n"));
  EXPECT_EQ(table.Translate(u"Open"), u"Ouvrir\r");  // no closing quote to cut at
  EXPECT_EQ(table.Translate(u"Save"), u"Enregistrer");
}

TEST_F(DataFileTest, ByteOrderMarkIsTheFirstCharacter) {
  // The mark is dropped as the first character in place of the opening quote, so that quote
  // becomes part of the source text. Only the first line is affected.
  CTranslationTable table(Write(u"\uFEFF\"Yes\"=\"y\"\n\"No\"=\"n\"\n"));
  EXPECT_EQ(table.Translate(u"Yes"), u"Yes");
  EXPECT_EQ(table.Translate(u"\"Yes"), u"y");
  EXPECT_EQ(table.Translate(u"No"), u"n");
}

TEST_F(DataFileTest, OnlyEmptyTranslationsLeaveJustTheHead) {
  CTranslationTable table(Write(u"\"a\"=\"\"\n"));
  // The file counts as loaded even though it gave no entry.
  EXPECT_EQ(table.m_loaded, 1);
  EXPECT_EQ(table.Translate(u"a"), u"a");
  EXPECT_EQ(table.Lookup(u""), u"");
}

TEST_F(DataFileTest, OddFinalByteIsDropped) {
  const auto path = dir_.path() / "odd.txt";
  // The extra byte is half a UTF-16 unit; it must not become a character or spoil the line before
  // it.
  testing::WriteFile(path, testing::Utf16LeBytes(u"\"a\"=\"b\"") + "\x41");
  CTranslationTable table(path);
  EXPECT_EQ(table.m_loaded, 1);
  EXPECT_EQ(table.Translate(u"a"), u"b");
}

TEST_F(DataFileTest, SplitterJoinsLinesAcrossPieces) {
  const std::string bytes = testing::Utf16LeBytes(u"\"one\"=\"1\"\n\"two\"=\"2\"\n");
  // Odd piece sizes cut code units in half, and all five sizes cut lines, so the splitter has to
  // carry both a spare byte and an unfinished line from one Feed to the next.
  for (size_t piece = 1; piece <= 5; ++piece) {
    CTranslationTable table;
    DataFileLineSplitter splitter(table);
    for (size_t at = 0; at < bytes.size(); at += piece) {
      const auto part = std::string_view(bytes).substr(at, piece);
      splitter.Feed({reinterpret_cast<const uint8_t*>(part.data()), part.size()});
    }
    splitter.Finish();
    EXPECT_EQ(table.Translate(u"one"), u"1") << piece;
    EXPECT_EQ(table.Translate(u"two"), u"2") << piece;
  }
}

TEST_F(DataFileTest, MissingFileIsKeptAsTheReasonWithItsPath) {
  const auto path = dir_.path() / "missing.txt";
  CTranslationTable table(path);
  EXPECT_EQ(table.m_loaded, 0);
  ASSERT_TRUE(table.load_error().has_value());
  EXPECT_EQ(FileErrorReportText(*table.load_error()), path.u16string() + u"：找不到文件。");
  EXPECT_TRUE(boxes_.shown.empty()) << "nothing is shown from here";
}

TEST_F(DataFileTest, OnlyRegularFilesAreRead) {
  // The kind of file has to be checked before reading: opening a FIFO waits for a writer and
  // /dev/zero has no end, so without the check this test would hang instead of failing.
  std::vector<std::filesystem::path> paths = {dir_.path()};
#ifndef _WIN32
  const auto fifo = dir_.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
  paths.push_back("/dev/zero");
#endif
  for (const auto& path : paths) {
    CTranslationTable table(path);
    EXPECT_EQ(table.m_loaded, 0);
    ASSERT_TRUE(table.load_error().has_value());
    EXPECT_EQ(FileErrorReportText(*table.load_error()), path.u16string() + u"：拒绝访问。");
  }
}

TEST_F(DataFileTest, ManyEntriesAreFreedWithoutDeepRecursion) {
  std::u16string text;
  // All lines share one key and later lines win without the earlier ones being merged in the file.
  // The number is large so that freeing entries by one nested call each would run out of stack.
  for (int i = 0; i < 200000; ++i) text += u"\"k\"=\"v\"\n";
  auto table = std::make_unique<CTranslationTable>(Write(text));
  EXPECT_EQ(table->Translate(u"k"), u"v");
  // Frees the table at this point, so that a crash there is tied to this test.
  table.reset();
}

}  // namespace
}  // namespace pellucid
