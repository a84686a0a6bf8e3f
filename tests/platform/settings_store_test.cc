#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(SettingsStoreTest, ProfileFileLivesUnderConfigHome) {
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"Velmora Marrowind 6.1"}),
            "/cfg/Ardentis/Velmora Marrowind 6.1.ini");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u""}), "/cfg/Ardentis.ini");
}

TEST(SettingsStoreTest, ConfigHomeDefaultsToDotConfig) {
  ScopedEnv home("HOME", "/home/u");
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    EXPECT_EQ(SettingsFilePath({u"Ardentis", u"P"}), "/home/u/.config/Ardentis/P.ini");
  }
}

TEST(SettingsStoreTest, NamesCannotLeaveTheCompanyFolder) {
  ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"../../etc/x"}), "/cfg/Ardentis/.._.._etc_x.ini");
}

TEST(SettingsStoreTest, FindsValuesBySectionAndName) {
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
  EXPECT_EQ(store.GetString(u"", u"Lang.Fixed", u"no"), u"no");
  std::ofstream(file) << "Lang.Fixed=yes\n";
  EXPECT_EQ(store.GetString(u"", u"Lang.Fixed", u"no"), u"yes");
}

}  // namespace
}  // namespace pellucid
