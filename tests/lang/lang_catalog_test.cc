/*
 * Checks how the entries of Languages/Languages.xml are read, how the Lang.name setting picks one
 * of them, and how the chosen data file then changes the texts that TranslateText and
 * LoadTranslatedString return. A test first writes its XML, data and settings files below a
 * temporary directory and then asks for the catalogue through the fixture. The catalogue is
 * process-wide and refuses a new source while it exists, so a test that needs several of them
 * frees the old one before each round. When no translation is loaded, the built-in Chinese texts
 * are the expected result.
 */
#include "lang/lang_catalog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lang/builtin_texts.h"
#include "platform/file_error.h"
#include "tests/lang/test_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

class LangCatalogTest : public ::testing::Test {
 protected:
  // Cleared at both ends because the source outlives a test: the next one must not find a
  // catalogue whose files lay in a temporary directory that is gone.
  LangCatalogTest() { ForgetLangCatalogSource(); }
  ~LangCatalogTest() override { ForgetLangCatalogSource(); }

  void WriteCatalog(std::string_view xml) {
    testing::WriteFile(program_ / "Languages" / "Languages.xml", xml);
  }
  void WriteData(std::string_view name, std::u16string_view text) {
    testing::WriteUtf16LeFile(program_ / "Languages" / name, text);
  }
  void WriteSettings(std::string_view ini) { testing::WriteFile(settings_file_, ini); }
  // Write the files first, then call this. It throws std::logic_error while a catalogue already
  // exists, so a second call in one test needs FreeLangCatalog before it.
  CLangCatalog& Catalog() {
    SetLangCatalogSource({program_, SettingsStore::AtFile(settings_file_)});
    return GetLangCatalog();
  }
  std::u16string DataPath(std::string_view name) {
    return (program_ / "Languages" / name).u16string();
  }

  testing::ScopedTempDir dir_;
  // Appending an empty name leaves a trailing separator, so the program directory is passed on as
  // a path that ends in one. The member must stay below dir_, from which it is initialized.
  std::filesystem::path program_ = dir_.path() / "program" / "";
  std::filesystem::path settings_file_ = dir_.path() / "profile.ini";
  testing::RecordingMessageBoxes boxes_;
};

TEST_F(LangCatalogTest, UseBeforeTheSettingsAreFixedFailsLoudly) {
  EXPECT_THROW(GetLangCatalog(), std::logic_error);
  EXPECT_THROW(LoadTranslatedString(kIdsYes), std::logic_error);
  Catalog();
  // Even a source equal to the present one is refused once the catalogue is in use.
  EXPECT_THROW(SetLangCatalogSource({program_, SettingsStore::AtFile(settings_file_)}),
               std::logic_error);
}

TEST_F(LangCatalogTest, EveryChildOfTheRootIsAnEntry) {
  // The root has three child nodes: the comment, lang and other. The names of the elements do not
  // matter, the white space around the langrange value has to go, and the later ELNAME must not
  // replace what elname gave.
  WriteCatalog(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<anything>\n"
      "  <!-- a comment -->\n"
      "  <lang x=\"1\" elname=\"Deutsch\" ltype=\"de\" langrange=\" \t0x0407\r\n \" "
      "ltransdatas=\"de.txt\" ELNAME=\"ignored\"/>\n"
      "  <other elname=\"NoData\"/>\n"
      "</anything>\n");
  const CLangCatalog& catalog = Catalog();
  ASSERT_EQ(catalog.languages().size(), 3u);
  const LangInfo& comment = catalog.languages()[0];
  // The sum is empty only if each of the four fields is empty, so a comment counts as an entry
  // without data.
  EXPECT_EQ(comment.langName + comment.langType + comment.langRange + comment.dataPath, u"");
  const LangInfo& german = catalog.languages()[1];
  EXPECT_EQ(german.langName, u"Deutsch");
  EXPECT_EQ(german.langType, u"de");
  EXPECT_EQ(german.langRange, u"0x0407");
  EXPECT_EQ(german.dataPath, DataPath("de.txt"));
  EXPECT_EQ(german.langFixed, u"");
  // Without ltransdatas the path stays empty; it does not become the Languages directory.
  EXPECT_EQ(catalog.languages()[2].dataPath, u"");
  // The profile was read, with its defaults.
  EXPECT_EQ(catalog.current().langName, u"English");
  EXPECT_EQ(catalog.current().langFixed, u"no");
}

TEST_F(LangCatalogTest, WithoutCatalogueTheProfileIsNotRead) {
  WriteSettings("Lang.name=Deutsch\n");
  // Three ways to have no entries: no file at all, a file that does not parse, and a root without
  // children. The empty string has to come first, since the later rounds leave a file behind.
  for (std::string_view xml : {"", "<not closed", "<root/>"}) {
    FreeLangCatalog();
    if (!xml.empty()) WriteCatalog(xml);
    const CLangCatalog& catalog = Catalog();
    EXPECT_TRUE(catalog.languages().empty());
    // A profile that was read would give Deutsch here, or English by default; the empty name shows
    // that it was not consulted.
    EXPECT_EQ(catalog.current().langName, u"");
    EXPECT_FALSE(catalog.HasTable());
    EXPECT_EQ(LoadTranslatedString(kIdsYes), u"是");
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(LangCatalogTest, ChoosesTheFirstEntryWhoseNameMatchesIgnoringCase) {
  // Both names match either setting when case is ignored, so Ja instead of JA proves that document
  // order decides, even where the second entry might look closer.
  WriteCatalog(
      "<l><x elname=\"Deutsch\" ltransdatas=\"de1.txt\"/>"
      "<x elname=\"DEUTSCH\" ltransdatas=\"de2.txt\"/></l>");
  WriteData("de1.txt", u"\"是\"=\"Ja\"\n");
  WriteData("de2.txt", u"\"是\"=\"JA\"\n");
  for (std::string_view ini : {"Lang.name=Deutsch\n", "Lang.name=deutSCH\n"}) {
    FreeLangCatalog();
    WriteSettings(ini);
    EXPECT_EQ(Catalog().TranslateText(u"是"), u"Ja") << ini;
  }
}

TEST_F(LangCatalogTest, EnglishInAnyCaseKeepsTheBuiltInTexts) {
  // The entry and its data file are both usable, so the built-in texts stay because of the name
  // alone. The empty settings file takes the same way, as English is the default.
  WriteCatalog("<l><x elname=\"English\" ltransdatas=\"en.txt\"/></l>");
  WriteData("en.txt", u"\"是\"=\"Yes\"\n");
  for (std::string_view ini : {"", "Lang.name=English\n", "Lang.name=eNGLISH\n"}) {
    FreeLangCatalog();
    WriteSettings(ini);
    EXPECT_FALSE(Catalog().HasTable()) << ini;
    EXPECT_EQ(LoadTranslatedString(kIdsYes), u"是") << ini;
  }
}

TEST_F(LangCatalogTest, UnknownNameKeepsTheBuiltInTextsSilently) {
  WriteCatalog("<l><x elname=\"Deutsch\" ltransdatas=\"de.txt\"/></l>");
  WriteData("de.txt", u"\"是\"=\"Ja\"\n");
  WriteSettings("Lang.name=Français\n");
  EXPECT_FALSE(Catalog().HasTable());
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(LangCatalogTest, MissingDataFileIsKeptAsTheReasonAndBuiltInsStay) {
  // The second entry has no ltransdatas, so its path is empty and the report uses the text for an
  // untitled file in place of a path.
  WriteCatalog("<l><x elname=\"Deutsch\" ltransdatas=\"missing.txt\"/><x elname=\"NoFile\"/></l>");
  const struct {
    std::string_view ini;
    std::u16string report;
  } cases[] = {
      {"Lang.name=Deutsch\n", DataPath("missing.txt") + u"：找不到文件。"},
      {"Lang.name=NoFile\n", u"未命名文件：找不到文件。"},
  };
  for (const auto& c : cases) {
    FreeLangCatalog();
    boxes_.shown.clear();
    WriteSettings(c.ini);
    const CLangCatalog& catalog = Catalog();
    EXPECT_FALSE(catalog.HasTable());
    EXPECT_EQ(TranslateText(u"是"), u"是");
    EXPECT_EQ(LoadTranslatedString(kIdsNo), u"否");
    const auto& error = catalog.LanguageLoadError();
    ASSERT_TRUE(error.has_value()) << c.ini;
    EXPECT_EQ(FileErrorReportText(*error), c.report);
    EXPECT_TRUE(boxes_.shown.empty()) << "the program says it, not the catalogue";
  }
}

TEST_F(LangCatalogTest, LangDataValueHasNoEffect) {
  WriteCatalog("<l><x elname=\"Deutsch\" ltransdatas=\"de.txt\"/></l>");
  WriteData("de.txt", u"\"是\"=\"Ja\"\n");
  // Both files translate the same source text, which makes the result tell them apart: Ja comes
  // from the entry in the catalogue, Other would come from the profile.
  WriteData("other.txt", u"\"是\"=\"Other\"\n");
  WriteSettings("Lang.name=Deutsch\nLang.Data=" + (program_ / "Languages" / "other.txt").string() +
                "\nLang.type=t\nLang.Fixed=yes\n");
  const CLangCatalog& catalog = Catalog();
  EXPECT_EQ(catalog.TranslateText(u"是"), u"Ja");
  // The profile's path is still stored in the current language, although the table was loaded from
  // de.txt.
  EXPECT_EQ(catalog.current().dataPath, DataPath("other.txt"));
  EXPECT_EQ(catalog.current().langType, u"t");
  EXPECT_EQ(catalog.current().langFixed, u"yes");
}

TEST_F(LangCatalogTest, LoadTranslatedStringTranslatesTheStringTable) {
  WriteCatalog("<l><x elname=\"Deutsch\" ltransdatas=\"de.txt\"/></l>");
  // The data file holds the quotes escaped; they are unfolded on loading, while %s passes through
  // untouched for later formatting.
  WriteData("de.txt", u"\"目录 “%s” 不存在。是否建立？\"=\"Ordner \\\"%s\\\" anlegen?\"\n");
  WriteSettings("Lang.name=Deutsch\n");
  Catalog();
  EXPECT_EQ(LoadTranslatedString(kIdsCreateFolderQuestion), u"Ordner \"%s\" anlegen?");
  // No entry exists for this text, so the source comes back. The two numbers below give an empty
  // text.
  EXPECT_EQ(LoadTranslatedString(kIdsUnknown), u"未知");
  EXPECT_EQ(LoadTranslatedString(102), u"");
  EXPECT_EQ(LoadTranslatedString(0), u"");
}

// Returns at the first unit from 0x2E80 up. That takes in full-width punctuation such as the colon
// at 0xFF1A, while the curly quote at 0x201C still passes.
bool HasChineseCharacters(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x2E80) return true;
  }
  return false;
}

TEST_F(LangCatalogTest, ShippedEnglishTranslationCoversEveryBuiltInText) {
  // Points the fixture at the source tree so that the shipped files are read; the settings still
  // come from the temporary directory.
  program_ = std::filesystem::path(PELLUCID_SOURCE_DIR) / "";
  WriteSettings("Lang.name=English (translated)\n");
  ASSERT_TRUE(Catalog().HasTable());
  EXPECT_TRUE(boxes_.shown.empty());
  // A text without an entry comes back unchanged, so a Chinese built-in text that was added
  // without its English line fails here.
  for (std::u16string_view text : AllBuiltInTexts()) {
    EXPECT_FALSE(HasChineseCharacters(TranslateText(text))) << testing::Utf16LeBytes(text);
  }
  EXPECT_EQ(LoadTranslatedString(kIdsCreateFolderQuestion),
            u"The folder \"%s\" does not exist. Create it?");
  EXPECT_EQ(LoadTranslatedString(kIdsCannotCreateFolder), u"Cannot create the folder:\r\n%s");
  EXPECT_EQ(TranslateText(u"文件大小(bytes)："), u"File size (bytes):");
}

}  // namespace
}  // namespace pellucid
