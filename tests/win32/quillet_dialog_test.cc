// The Windows main window, driven through its controls as a user would:
// made on a display, it opens a projector, lists its movies with check
// boxes, shows the selected movie's facts, speaks another language from its
// menu, plays, extracts the checked movies and deletes its temporary files
// on closing. Message boxes are recorded, the browser is a fake.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "app/win32/quillet_dialog.h"
#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"
#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "sample/swf_writer.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::win32 {
namespace {

using testing::ProjectorBuilder;

// Stands in for the browser: each request to play succeeds and is kept in order, and no associated
// program is ever on offer.
class FakePlayer final : public MoviePlayer {
 public:
  bool PlayInBrowser(const PlayChoice& choice) override {
    played.push_back(choice);
    return true;
  }
  bool HasAssociatedProgram() override { return false; }
  bool OpenWithAssociatedProgram(const std::filesystem::path&) override { return false; }

  std::vector<PlayChoice> played;
};

// An uncompressed movie ("FWS") whose frame runs from 0 to the given maxima in twips, 20 to a
// pixel: 11000 by 8000 is shown as 550x400.
std::vector<uint8_t> Movie(int32_t x_max, int32_t y_max, uint16_t frame_count) {
  SwfMovieSpec spec;
  spec.signature = "FWS";
  spec.frame = {0, x_max, 0, y_max};
  spec.frame_count = frame_count;
  spec.shapes = {{{100, 900, 100, 900}, 200, 10, 10}};
  return BuildSwfMovie(spec);
}

// A file that can't be opened gives an empty vector, so a missing output shows up as a failed
// comparison and not as an exception.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class QuilletDialogTest : public ::testing::Test {
 protected:
  QuilletDialogTest() {
    ForgetLangCatalogSource();
    // The catalog and the window share one settings file in this test's own folder, so nothing
    // stored there carries over to another test.
    SetLangCatalogSource({std::filesystem::path(PELLUCID_SOURCE_DIR) / "",
                          SettingsStore::AtFile(settings_file())});
  }
  // The window has to go before the catalog source; left to the member destructors, it would
  // outlive that source.
  ~QuilletDialogTest() override {
    dialog_.reset();
    ForgetLangCatalogSource();
  }

  std::filesystem::path settings_file() const { return inputs_.path() / "settings.ini"; }

  // Each movie is followed by 64 zero bytes. The builder's stub holds no signature letters, so
  // only the appended movies can look like movies.
  std::filesystem::path WriteProjector(const std::string& name,
                                       const std::vector<std::vector<uint8_t>>& movies) {
    ProjectorBuilder projector;
    for (const auto& movie : movies) {
      projector.Append(movie);
      projector.Pad(64);
    }
    const auto path = inputs_.path() / name;
    projector.WriteTo(path);
    return path;
  }

  // Makes the window, as the program does, on `startup` (or on nothing).
  void Open(const std::filesystem::path& startup) {
    // Assignment builds the new window object before it destroys an old one, so a test that opens
    // twice resets `dialog_` in between.
    dialog_ = std::make_unique<QuilletDialog>(player_);
    dialog_->SetInitialFile(startup);
    dialog_->SetSettings(SettingsStore::AtFile(settings_file()));
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(dialog_->Create());
  }

  // Runs the window's messages until `done` holds; a failure after a time
  // only a fault takes.
  void PumpUntil(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the window never got there";
      MSG message;
      // The 100 ms limit brings the loop back to `done` and the deadline even when no message
      // arrives.
      if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT) continue;
      // Empties the queue before waiting again: the wait wakes for new input, not for messages an
      // earlier call has already seen.
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }

  // Needs both an idle workflow and the exact count, so a wrong number of movies ends in the
  // timeout.
  void WaitForList(int count) {
    PumpUntil([&] { return !dialog_->workflow().busy() && ListCount() == count; });
  }

  HWND Item(int id) const { return GetDlgItem(dialog_->window(), id); }
  HWND List() const { return Item(IDC_MOVIE_LIST); }
  int ListCount() const { return ListView_GetItemCount(List()); }
  std::u16string Text(int id) const { return WindowText(Item(id)); }
  std::u16string ItemText(int index) const {
    wchar_t text[256] = {};
    ListView_GetItemText(List(), index, 0, text, 256);
    return FromWide(text);
  }
  // Relies on the value controls having consecutive ids. A fact's index is its distance from
  // IDC_VERSION_VALUE: 3 is the frame size, 5 the frame count.
  std::vector<std::u16string> Facts() const {
    std::vector<std::u16string> facts;
    for (int id = IDC_VERSION_VALUE; id <= IDC_FRAME_COUNT_VALUE; ++id) facts.push_back(Text(id));
    return facts;
  }
  // Sent, not posted, so the button has handled the click by the time this returns and callers can
  // check the outcome at once.
  void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
  void Select(int index) {
    // The mask limits the change to selection and focus; the check mark lives in other state bits
    // and stays as it was.
    ListView_SetItemState(List(), index, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  }

  // Order matters: `temp_` is made while `inputs_` is the temporary folder, so it lies inside it.
  // Destruction in reverse puts the variables back step by step, ending with the original ones.
  testing::ScopedTempDir inputs_;
  testing::ScopedTempDir temp_;
  testing::RecordingMessageBoxes boxes_;
  FakePlayer player_;
  // Declared last, as it is built on `player_` and shows its boxes through `boxes_`.
  std::unique_ptr<QuilletDialog> dialog_;
};

TEST_F(QuilletDialogTest, ListsTheMoviesCheckedAndShowsTheSelectedOnesFacts) {
  const auto projector =
      WriteProjector("demo.exe", {Movie(11000, 8000, 200), Movie(8020, 6000, 3)});
  Open(projector);
  WaitForList(2);

  EXPECT_EQ(ItemText(0), u"demo[0].swf");
  EXPECT_EQ(ItemText(1), u"demo[1].swf");
  EXPECT_TRUE(ListView_GetCheckState(List(), 0));
  EXPECT_TRUE(ListView_GetCheckState(List(), 1));
  EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 0);
  EXPECT_EQ(Facts()[3], u"550x400");
  EXPECT_EQ(Facts()[5], u"200");
  EXPECT_EQ(Facts()[2], u"否");
  EXPECT_EQ(Text(IDC_OUTPUT_FOLDER), PathToUtf16(inputs_.path() / "demo"));
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_EXTRACT)));
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_PLAY)));

  // A click on another movie shows its facts.
  Select(1);
  // 8020 / 20 = 401, a width that can't be mistaken for the first movie's 550.
  EXPECT_EQ(Facts()[3], u"401x300");
  EXPECT_EQ(Facts()[5], u"3");

  // The tooltip of an item is its whole label.
  wchar_t tip[64] = {};
  // Plays the list's part: sends the notification by hand and reads the label the window writes
  // into `tip`.
  NMLVGETINFOTIPW request{};
  request.hdr = {List(), IDC_MOVIE_LIST, LVN_GETINFOTIPW};
  request.pszText = tip;
  request.cchTextMax = 64;
  request.iItem = 1;
  SendMessageW(dialog_->window(), WM_NOTIFY, IDC_MOVIE_LIST, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(FromWide(tip), u"demo[1].swf");
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(QuilletDialogTest, ExtractsTheCheckedMoviesByteExactIntoTheChosenFolder) {
  const auto second = Movie(8000, 6000, 7);
  Open(WriteProjector("demo.exe", {Movie(11000, 8000, 200), second}));
  WaitForList(2);

  // Only the second movie stays checked; its file keeps the number 1 although it is the only one
  // written.
  ListView_SetCheckState(List(), 0, FALSE);
  Click(IDC_EXACT_COPIES);
  const auto out = inputs_.path() / "out folder";
  SetWindowTextW(Item(IDC_OUTPUT_FOLDER), out.c_str());
  Click(IDC_EXTRACT);  // the folder is missing: the box asks, the test says yes

  EXPECT_FALSE(std::filesystem::exists(out / "demo[0].swf"));
  EXPECT_EQ(ReadAll(out / "demo[1].swf"), second);
  ASSERT_FALSE(boxes_.shown.empty());
  // The last box counts, since the question about the missing folder is recorded too.
  EXPECT_EQ(boxes_.shown.back().text, LoadResourceString(kIdsExtracted));
}

TEST_F(QuilletDialogTest, LanguageMenuSwitchesTheWindowsTextsBothWays) {
  Open({});
  PumpUntil([&] { return !dialog_->workflow().busy(); });
  const HMENU bar = GetMenu(dialog_->window());
  ASSERT_NE(bar, nullptr);
  const HMENU languages = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(languages), 2);

  const struct {
    int index;
    std::u16string import, unknown, menu;
  } cases[] = {
      {1, u"Import EXE file", u"Unknown", u"Language"},
      {0, u"导入EXE文件", u"未知", u"界面语言"},
  };
  for (const auto& c : cases) {
    SendMessageW(dialog_->window(), WM_COMMAND, ID_LANGUAGE_FIRST + c.index, 0);
    EXPECT_EQ(Text(IDC_IMPORT), c.import);
    EXPECT_EQ(Text(IDC_VERSION_VALUE), c.unknown);
    wchar_t title[64] = {};
    GetMenuStringW(bar, 0, title, 64, MF_BYPOSITION);
    EXPECT_EQ(FromWide(title), c.menu);
    EXPECT_EQ(GetMenuState(languages, c.index, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  }
}

TEST_F(QuilletDialogTest, PlayHandsTheBrowserTheSelectedMovie) {
  Open(WriteProjector("demo.exe", {Movie(8000, 6000, 1)}));
  WaitForList(1);
  Click(IDC_PLAY);
  // Stops the test here if nothing was played, before `played[0]` is read.
  ASSERT_EQ(player_.played.size(), 1u);
  EXPECT_EQ(player_.played[0].movie, dialog_->workflow().movies()[0].temp_path);
  EXPECT_EQ(player_.played[0].label, u"demo[0].swf");
}

// Every way the window ends deletes the movies' temporary files: the close
// box (and Alt+F4), Esc, and the end of the user's session.
TEST_F(QuilletDialogTest, EveryEndingDeletesTheTemporaryFiles) {
  const struct {
    const char* way;
    UINT message;
    WPARAM wparam;
  } endings[] = {
      {"close box", WM_CLOSE, 0},
      {"Esc", WM_COMMAND, IDCANCEL},
      {"end of session", WM_ENDSESSION, TRUE},
  };
  const auto projector = WriteProjector("demo.exe", {Movie(8000, 6000, 1)});
  for (const auto& ending : endings) {
    Open(projector);
    WaitForList(1);
    const std::filesystem::path movie = dialog_->workflow().movies()[0].temp_path;
    // Without this check, a file that never existed would pass for a deleted one.
    ASSERT_TRUE(std::filesystem::exists(movie)) << ending.way;
    SendMessageW(dialog_->window(), ending.message, ending.wparam, 0);
    // Checked before the reset, so the deletion is the message's doing and not the destructor's.
    EXPECT_FALSE(std::filesystem::exists(movie)) << ending.way;
    dialog_.reset();
  }
}

// A file dropped on the window is imported; the rest of a drop is ignored.
TEST_F(QuilletDialogTest, ImportsTheFirstDroppedFile) {
  Open({});
  PumpUntil([&] { return !dialog_->workflow().busy(); });
  const auto first = WriteProjector("first.exe", {Movie(8000, 6000, 1)});
  const auto second = WriteProjector("second.exe", {Movie(8000, 6000, 1)});
  // The drop format's list: each path ends in a NUL and one more NUL closes the list.
  std::wstring names = first.wstring() + L'\0' + second.wstring() + L'\0' + L'\0';
  const HGLOBAL memory =
      GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  ASSERT_NE(memory, nullptr);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The names start right behind the header, where `drop + 1` points.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // The test doesn't free the block afterwards; by convention the receiver of WM_DROPFILES does,
  // with DragFinish.
  SendMessageW(dialog_->window(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  WaitForList(1);
  // Both files hold one movie, so the count alone can't tell which was imported; the label does.
  EXPECT_EQ(ItemText(0), u"first[0].swf");
}

}  // namespace
}  // namespace pellucid::win32
