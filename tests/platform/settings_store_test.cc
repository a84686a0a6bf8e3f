/*
 * Checks the settings store from its text functions up to real files. SettingsFilePath turns two
 * names into an INI path, FindIniValue and SetIniValue work on INI text in memory, and a store
 * from AtFile reads and writes a file in a temporary folder. The path tests override environment
 * variables, each for its own scope, and are built only off Windows.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/testing/environment.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using ScopedEnv = testing::ScopedEnvironmentVariable;

// The INI file of the POSIX store; Windows keeps its store in the registry
// (paths_win_test.cc).
#ifndef _WIN32
std::optional<std::string> Value(const char* text) {
  // Null stays apart from the empty string, so the loop below can try both.
  return text ? std::optional<std::string>(text) : std::nullopt;
}

TEST(SettingsStoreTest, ProfileFileLivesUnderConfigHome) {
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"Velmora Marrowind 6.1"}),
            "/cfg/Ardentis/Velmora Marrowind 6.1.ini");
  // With an empty second name, the first names the file itself and no folder is added.
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u""}), "/cfg/Ardentis.ini");
}

TEST(SettingsStoreTest, ConfigHomeDefaultsToDotConfig) {
  ScopedEnv home("HOME", "/home/u");
  // A relative path is ignored just like an empty value, so the result does not depend on the
  // current folder.
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", Value(config));
    EXPECT_EQ(SettingsFilePath({u"Ardentis", u"P"}), "/home/u/.config/Ardentis/P.ini");
  }
}

TEST(SettingsStoreTest, NamesCannotLeaveTheCompanyFolder) {
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  // Slashes become underscores while the dots stay, which leaves one harmless file name instead of
  // a path that climbs.
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"../../etc/x"}), "/cfg/Ardentis/.._.._etc_x.ini");
}
#endif

TEST(SettingsStoreTest, FindsValuesBySectionAndName) {
  // The first of two equal names wins, the space before a line end is trimmed, and a line without
  // "=" is skipped. "[]" leads back to the section with the empty name, so Lang.Data is found
  // there.
  const std::string ini =
      "\xEF\xBB\xBF; comment\r\n"
      "Lang.name = English (translated) \r\n"
      "Lang.name=second\n"
      "broken line\n"
      "[Other]\n"
      "Lang.type=other\n"
      "[]\n"
      "Lang.Data=top again\n";
  const struct {
    std::u16string_view section, name;
    bool found;
    std::u16string_view value;
  } cases[] = {
      {u"", u"Lang.name", true, u"English (translated)"},
      {u"", u"LANG.NAME", true, u"English (translated)"},
      {u"", u"Lang.type", false, u""},
      {u"other", u"lang.type", true, u"other"},
      {u"", u"Lang.Data", true, u"top again"},
      {u"", u"missing", false, u""},
  };
  for (const auto& c : cases) {
    std::u16string value;
    EXPECT_EQ(FindIniValue(ini, c.section, c.name, value), c.found);
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(SettingsStoreTest, ReadsFileAtEachCallAndFallsBackWhenMissing) {
  testing::ScopedTempDir dir;
  const auto file = dir.path() / "p.ini";
  const auto store = SettingsStore::AtFile(file);
  // The store exists before its file does, so a missing file must not be remembered as such.
  EXPECT_EQ(store.GetString(u"", u"Lang.Fixed", u"no"), u"no");
  std::ofstream(file) << "Lang.Fixed=yes\n";
  EXPECT_EQ(store.GetString(u"", u"Lang.Fixed", u"no"), u"yes");
}

// Setting a value rewrites only its own line, or adds one where the reader
// will find it; every other byte stays.
TEST(SettingsStoreTest, SetIniValueTouchesOnlyItsOwnLine) {
  struct Case {
    const char* before;
    const char16_t* section;
    const char* after;
  };
  // A new line goes after the last line with text in its section: in "[Extract]\nb=2\n\n[Other]",
  // Exact=1 lands before the blank line. A replaced line keeps its \r\n but takes the name as
  // passed in, without the old spacing.
  const Case cases[] = {
      {"", u"", "Exact=1\n"},
      {"", u"Extract", "[Extract]\nExact=1\n"},
      {"Lang.name=English", u"Extract", "Lang.name=English\n[Extract]\nExact=1\n"},
      {"a=1\r\n[extract]\r\n EXACT = 0\r\nb=2\r\n", u"Extract",
       "a=1\r\n[extract]\r\nExact=1\r\nb=2\r\n"},
      {"[Extract]\nb=2\n\n[Other]\nExact=0\n", u"Extract",
       "[Extract]\nb=2\nExact=1\n\n[Other]\nExact=0\n"},
      {"; Exact=0\n[Other]\nExact=0\n", u"", "; Exact=0\nExact=1\n[Other]\nExact=0\n"},
      {"\xEF\xBB\xBF"
       "Exact=0\n",
       u"",
       "\xEF\xBB\xBF"
       "Exact=1\n"},
      {"[Extract]\nb=2", u"Extract", "[Extract]\nb=2\nExact=1\n"},
  };
  for (const Case& c : cases) {
    const std::string after = SetIniValue(c.before, c.section, u"Exact", u"1");
    EXPECT_EQ(after, c.after) << c.before;
    std::u16string read;
    EXPECT_TRUE(FindIniValue(after, c.section, u"Exact", read) && read == u"1") << c.before;
  }
}

TEST(SettingsStoreTest, SetStringWritesTheFileAndRefusesWhatItCannotKeep) {
  testing::ScopedTempDir dir;
  const auto file = dir.path() / "Company" / "p.ini";
  const auto store = SettingsStore::AtFile(file);
  ASSERT_TRUE(store.SetString(u"Extract", u"Exact", u"1"));  // creates the folder
  // Written without the store, this line falls into [Extract], the last section, and must survive
  // the next SetString.
  std::ofstream(file, std::ios::app) << "Lang.name=English\n";
  ASSERT_TRUE(store.SetString(u"Extract", u"Exact", u"0"));
  EXPECT_EQ(store.GetString(u"Extract", u"Exact", u""), u"0");
  EXPECT_EQ(store.GetString(u"Extract", u"Lang.name", u""), u"English");
  // A line break would add a line of its own.
  EXPECT_FALSE(store.SetString(u"Extract", u"Exact", u"1\n[Other]"));
  // The explicit length keeps the NUL in the view; the literal alone would end before it.
  EXPECT_FALSE(store.SetString(u"Extract", u"Exact", std::u16string_view(u"1\0x", 3)));
  EXPECT_EQ(store.GetString(u"Extract", u"Exact", u""), u"0");
  // One entry means that neither the writes nor the refusals left another file beside p.ini.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
  // What is not a settings file is left alone.
  const auto folder = SettingsStore::AtFile(dir.path());
  EXPECT_FALSE(folder.SetString(u"", u"Exact", u"1"));
  EXPECT_FALSE(SettingsStore::AtFile({}).SetString(u"", u"Exact", u"1"));
}

}  // namespace
}  // namespace pellucid
