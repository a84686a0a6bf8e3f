/*
 * Checks the walk that translates the captions, child windows and tab items of a dialog, using a
 * window tree held in memory. Each window of a tree writes to one shared log whenever a text is
 * set, so the tests can compare the order of the calls as well as the final texts. The fixture
 * writes a small catalogue and its data file; a test must then choose the translation or the
 * built-in texts before it starts the walk.
 */
#include "lang/window_translation.h"

#include <gtest/gtest.h>

#include <memory>

#include "lang/lang_catalog.h"
#include "tests/lang/test_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Stands in for a real window. It owns its children, but not the log, which has to outlive the
// whole tree.
class FakeWindow : public TranslatableWindow {
 public:
  FakeWindow(std::u16string text, std::vector<std::u16string>* log,
             std::u16string class_name = u"Button")
      : text_(std::move(text)), class_name_(std::move(class_name)), log_(log) {}

  // Returns the new child, not this window, so chained calls go one level deeper each time: Add of
  // inner followed by Add of Cancel puts Cancel inside inner. The reference stays valid when more
  // children are added, because each child is allocated on its own.
  FakeWindow& Add(std::u16string text, std::u16string class_name = u"Button") {
    children_.push_back(std::make_unique<FakeWindow>(std::move(text), log_, std::move(class_name)));
    return *children_.back();
  }

  std::vector<TranslatableWindow*> Children() override {
    std::vector<TranslatableWindow*> children;
    for (auto& child : children_) children.push_back(child.get());
    return children;
  }
  std::u16string Text() const override { return text_; }
  // Logged even if the text is the same as before; that is how a test sees a text being set back
  // unchanged.
  void SetText(std::u16string_view text) override {
    text_ = text;
    log_->push_back(text_);
  }
  std::u16string ClassName() const override { return class_name_; }
  int TabItemCount() const override { return static_cast<int>(tabs.size()); }
  // No value stands for an item whose text could not be read, as opposed to one whose text is
  // empty.
  std::optional<std::u16string> TabItemText(int index) const override {
    if (index == unreadable_tab) return std::nullopt;
    return tabs[index];
  }
  void SetTabItemText(int index, std::u16string_view text) override {
    tabs[index] = text;
    // The prefix separates tab items from window texts in the shared log.
    log_->push_back(u"tab:" + tabs[index]);
  }

  std::vector<std::u16string> tabs;
  // The default matches no index, so every item can be read unless a test picks one.
  int unreadable_tab = -1;

 private:
  std::u16string text_;
  std::u16string class_name_;
  std::vector<std::u16string>* log_;
  std::vector<std::unique_ptr<FakeWindow>> children_;
};

// As long as the longest tab text that is read, and also the source of an entry in the data file
// below.
const std::u16string kLong(254, u'a');

class WindowTranslationTest : public ::testing::Test {
 protected:
  // Only writes the files. The source is left unset so that each test can decide on it once.
  WindowTranslationTest() {
    ForgetLangCatalogSource();
    testing::WriteFile(program_ / "Languages" / "Languages.xml",
                       "<l><x elname=\"Test\" ltransdatas=\"t.txt\"/></l>");
    testing::WriteUtf16LeFile(program_ / "Languages" / "t.txt",
                              u"\"Caption\"=\"CAPTION\"\n\"OK\"=\"Okay\"\n\"Cancel\"=\"Abort\"\n"
                              u"\"Tab\"=\"TAB\"\n\"" +
                                  kLong + u"\"=\"long\"\n");
    testing::WriteFile(dir_.path() / "p.ini", "Lang.name=Test\n");
  }
  ~WindowTranslationTest() override { ForgetLangCatalogSource(); }

  void UseTranslation() {
    SetLangCatalogSource({program_, SettingsStore::AtFile(dir_.path() / "p.ini")});
  }
  void UseBuiltInTexts() {
    // This file is never written, so the language falls back to English, which means no table.
    SetLangCatalogSource({program_, SettingsStore::AtFile(dir_.path() / "none.ini")});
  }

  testing::ScopedTempDir dir_;
  std::filesystem::path program_ = dir_.path() / "program" / "";
  std::vector<std::u16string> log_;
};

TEST_F(WindowTranslationTest, WalksDepthFirstAndSetsTheCaptionLast) {
  UseTranslation();
  FakeWindow dialog(u"Caption", &log_);
  FakeWindow& group = dialog.Add(u"group");
  group.Add(u"OK");
  group.Add(u"inner").Add(u"Cancel");
  dialog.Add(u"label");
  TranslateDialog(dialog);
  // The children of a window come before the window itself: OK, then Cancel, then inner that holds
  // it, then group. The caption of the dialog waits until all of them are done.
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"Okay", u"Abort", u"inner", u"group", u"label",
                                               u"CAPTION"}));
}

TEST_F(WindowTranslationTest, DialogWithoutChildrenGetsItsCaption) {
  UseTranslation();
  FakeWindow dialog(u"Caption", &log_);
  TranslateDialog(dialog);
  EXPECT_EQ(dialog.Text(), u"CAPTION");
}

TEST_F(WindowTranslationTest, WithoutTableEveryTextIsSetBackUnchanged) {
  UseBuiltInTexts();
  FakeWindow dialog(u"Caption", &log_);
  dialog.Add(u"OK");
  FakeWindow& tabs = dialog.Add(u"", std::u16string(kTabControlClassName));
  tabs.tabs = {u"Tab"};
  TranslateDialog(dialog);
  // A tab control gets its own text, empty here, before its items.
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"OK", u"", u"tab:Tab", u"Caption"}));
}

TEST_F(WindowTranslationTest, OnlyTheExactTabClassNameHasItsItemsTranslated) {
  UseTranslation();
  const std::pair<std::u16string, bool> cases[] = {
      {u"SysTabControl32", true},
      {u"SysTabControl32x", false},
      {u"MySysTabControl32", false},
      {u"systabcontrol32", false},
  };
  for (const auto& [class_name, translated] : cases) {
    FakeWindow tab_control(u"", &log_, class_name);
    tab_control.tabs = {u"Tab", u"OK"};
    TranslateWindowTree(tab_control);
    EXPECT_EQ(IsTabControl(tab_control), translated);
    EXPECT_EQ(tab_control.tabs[0], translated ? u"TAB" : u"Tab");
    EXPECT_EQ(tab_control.tabs[1], translated ? u"Okay" : u"OK");
  }
}

TEST_F(WindowTranslationTest, TabTextsAreReadCutTo254CharactersAndUnreadableOnesSkipped) {
  UseTranslation();
  FakeWindow tab_control(u"", &log_, std::u16string(kTabControlClassName));
  // The first and last items are cut to 254 letters and then match the long entry. The second has
  // 253 letters and a b, exactly the limit, so nothing is cut and no entry matches.
  tab_control.tabs = {kLong + u"b", kLong.substr(1) + u"b", u"Tab", kLong + u"tail that is cut"};
  tab_control.unreadable_tab = 2;
  TranslateTabItems(tab_control);
  EXPECT_EQ(tab_control.tabs[0], u"long");
  EXPECT_EQ(tab_control.tabs[1], kLong.substr(1) + u"b");
  // An entry for Tab exists, so the unchanged text shows that the unreadable item was skipped.
  EXPECT_EQ(tab_control.tabs[2], u"Tab");
  EXPECT_EQ(tab_control.tabs[3], u"long");
}

}  // namespace
}  // namespace pellucid
