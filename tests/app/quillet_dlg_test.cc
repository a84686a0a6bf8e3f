#include "app/workflow/quillet_dlg.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "app/workflow/command_line.h"
#include "core/output_folder.h"
#include "core/rar_projector.h"
#include "lang/builtin_texts.h"
#include "lang/error_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"
#include "sample/swf_writer.h"
#include "tests/app/quillet_dlg_fixture.h"
#include "tests/app/recording_view.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/bundle_builder.h"
#include "tests/testing/elf_builder.h"
#include "tests/testing/environment.h"
#include "tests/testing/file_size_limit.h"
#include "tests/testing/hostile_projectors.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST_F(QuilletDlgTest, InitialisationTranslatesDisablesExtractAndShowsUnknown) {
  dlg_.OnInitDialog();
  EXPECT_EQ(view_.about_command, u"关于");
  EXPECT_EQ(view_.translations, 1);
  EXPECT_FALSE(view_.enabled[Control::kExtractButton]);
  EXPECT_EQ(Facts(), std::vector<std::u16string>(7, u"未知"));
  EXPECT_TRUE(view_.items.empty());
  EXPECT_EQ(view_.preview_failure_text, u"无法播放此影片。");
}

TEST_F(QuilletDlgTest, ButtonImportListsCheckedMoviesSelectsFirstAndProposesFolder) {
  const auto input = WriteProjector("demo.exe", {Movie("FWS"), Movie("FWS"), Movie("CWS")});
  view_.run_work_at_once = false;
  Import(input);
  EXPECT_TRUE(view_.busy);
  EXPECT_EQ(view_.busy_status, Text(kIdsScanning));
  EXPECT_TRUE(view_.items.empty());
  view_.RunPendingWork();

  EXPECT_FALSE(view_.busy);
  EXPECT_EQ(ItemTexts(),
            (std::vector<std::u16string>{u"demo[0].swf", u"demo[1].swf", u"demo[2].swf"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(view_.items[i].checked);
    EXPECT_EQ(view_.items[i].data, i);
  }
  EXPECT_EQ(view_.selection, 0);
  EXPECT_TRUE(view_.enabled[Control::kExtractButton]);
  EXPECT_EQ(OutputFolder(), PathToUtf16(inputs_.path() / "demo"));
  EXPECT_EQ(dlg_.current_file(), input);
  ASSERT_EQ(dlg_.movies().size(), 3u);
  EXPECT_EQ(view_.preview_calls,
            (std::vector<std::string>{"create", "movie " + dlg_.movies()[0].temp_path.string(),
                                      "background 16777215", "zoom 0 0 8000 6000"}));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(QuilletDlgTest, PlayOpensTheSelectedMovieAtItsFrameSizeWithItsFolder) {
  dlg_.OnPlay();  // nothing listed: nothing to play
  EXPECT_TRUE(view_.played.empty());
  const auto input = WriteProjector("demo.exe", {Movie("FWS"), Movie("CWS")});
  Import(input);
  view_.selection = 1;
  dlg_.OnMovieSelChange();
  dlg_.OnPlay();
  ASSERT_EQ(view_.played.size(), 1u);
  EXPECT_EQ(view_.played[0].movie, dlg_.movies()[1].temp_path);
  EXPECT_EQ(view_.played[0].label, u"demo[1].swf");
  EXPECT_EQ(view_.played[0].width_px, 400);
  EXPECT_EQ(view_.played[0].height_px, 300);
  EXPECT_EQ(view_.played[0].folder, inputs_.path());
}

TEST_F(QuilletDlgTest, LabelsAndProposedFolderFollowTheFileName) {
  struct Case {
    std::string file;
    std::u16string label;
    std::string folder;
  };
  const Case cases[] = {
      {"a.b.exe", u"a.b[0].swf", "a.b"},
      {"noext", u"noext[0].swf", "noext_movies"},  // not the file itself
      {"my. game", u"my. game[0].swf", "my. game_movies"},  // a space after the dot: no extension
  };
  for (const Case& c : cases) {
    Import(WriteProjector(c.file, {Movie("FWS")}));
    EXPECT_EQ(ItemTexts(), std::vector<std::u16string>{c.label}) << c.file;
    EXPECT_EQ(OutputFolder(), PathToUtf16(inputs_.path() / c.folder)) << c.file;
  }
}

TEST_F(QuilletDlgTest, FileWithoutExtensionIsExtractedBesideItself) {
  // A Linux projector has no extension: its folder cannot be the file.
  const auto input = WriteProjector("noext", {Movie("FWS")});
  Import(input);
  boxes_.answer = MessageAnswer::kYes;  // create the folder
  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(boxes_.shown[1].text, Text(kIdsExtracted));
  EXPECT_TRUE(std::filesystem::is_regular_file(inputs_.path() / "noext_movies" / "noext[0].swf"));
  EXPECT_TRUE(std::filesystem::is_regular_file(input));
}

// A name in several scripts labels the movies and names the files written,
// character for character, on either system.
TEST_F(QuilletDlgTest, NonAsciiNameLabelsAndNamesTheExtractedFiles) {
  ProjectorBuilder projector;
  projector.Append(Movie("FWS"));
  const auto input = inputs_.path() / PathFromUtf8("游戏-Ωμέγα.exe");
  projector.WriteTo(input);
  Import(input);
  EXPECT_EQ(ItemTexts(), std::vector<std::u16string>{u"游戏-Ωμέγα[0].swf"});
  EXPECT_EQ(OutputFolder(), PathToUtf16(inputs_.path() / PathFromUtf8("游戏-Ωμέγα")));
  boxes_.answer = MessageAnswer::kYes;  // create the folder
  dlg_.OnExtract();
  ASSERT_FALSE(boxes_.shown.empty());
  EXPECT_EQ(boxes_.shown.back().text, Text(kIdsExtracted));
  EXPECT_TRUE(std::filesystem::is_regular_file(inputs_.path() / PathFromUtf8("游戏-Ωμέγα") /
                                               PathFromUtf8("游戏-Ωμέγα[0].swf")));
}

// A Mac bundle is a folder the window takes as one projector, dropped or
// given at start-up: its movies are labelled by the bundle's own name,
// play beside its other resources and are extracted beside the bundle.
TEST_F(QuilletDlgTest, DroppedBundleFolderIsImportedAsOneProjector) {
  const auto bundle = inputs_.path() / "Game.app";
  testing::WriteBytes(bundle / "Contents/Info.plist",
                      testing::BytesOf(testing::InfoPlist("Space Game")));
  testing::WriteBytes(bundle / "Contents/Resources/movie.swf", Movie("FWS"));
  testing::WriteBytes(bundle / "Contents/Resources/intro.swf", Movie("CWS"));
  dlg_.OnDropFiles({bundle});
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(ItemTexts(), (std::vector<std::u16string>{u"Space Game[0].swf", u"Space Game[1].swf"}));
  EXPECT_EQ(Facts().at(6), u"mac-bundle");
  EXPECT_EQ(OutputFolder(), PathToUtf16(inputs_.path() / "Game"));
  dlg_.OnPlay();
  ASSERT_EQ(view_.played.size(), 1u);
  EXPECT_EQ(view_.played[0].folder, bundle / "Contents/Resources/");

  boxes_.answer = MessageAnswer::kYes;  // create the folder
  dlg_.OnExtract();
  EXPECT_EQ(testing::ReadBytes(inputs_.path() / "Game" / "Space Game[0].swf"), Movie("FWS"));
  EXPECT_TRUE(std::filesystem::is_regular_file(inputs_.path() / "Game" / "Space Game[1].swf"));

  RecordingView started_view;
  CQuilletDlg started(started_view);
  started.SetInitialFile(bundle);
  started.OnInitDialog();
  EXPECT_EQ(started_view.items.size(), 2u) << "command line";
}

TEST_F(QuilletDlgTest, SameFileIsImportedOnceButAFileThatGaveNothingIsScannedAgain) {
  const auto input = WriteProjector("demo.exe", {Movie("FWS")});
  Import(input);
  const auto first_temp = dlg_.movies().at(0).temp_path;
  Import(input);
  EXPECT_EQ(dlg_.movies().at(0).temp_path, first_temp);  // not scanned again
  EXPECT_EQ(view_.preview_calls.size(), 4u);

  // Another spelling of the name is another file.
  const auto upper = WriteProjector("DEMO.exe", {Movie("FWS")});
  Import(upper);
  EXPECT_EQ(ItemTexts(), std::vector<std::u16string>{u"DEMO[0].swf"});

  const auto empty = WriteProjector("empty.exe", {});
  Import(empty);
  Import(empty);
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[1].text, NothingFoundIn(empty));
}

TEST_F(QuilletDlgTest, FactsComeFromTheHeader) {
  struct Case {
    const char* what;
    SwfMovieSpec spec;
    std::vector<std::u16string> facts;
  };
  SwfMovieSpec compressed = Spec("CWS", 11000, 8000);
  compressed.version = 10;
  compressed.frame_count = 200;
  compressed.rate = 24;
  SwfMovieSpec uncompressed = compressed;
  uncompressed.signature = "FWS";
  // The declared length counts the uncompressed movie.
  const auto declared_length = Utf8ToUtf16(std::to_string(BuildSwfMovie(uncompressed).size()));
  SwfMovieSpec declared = Spec("FWS", 8019, 8020);
  declared.declared_length = 2000;
  SwfMovieSpec negative = Spec("FWS");
  negative.frame = {-20000, -8019, -9000, -8020};  // toward zero: -400, -401
  const Case cases[] = {
      {"compressed",
       compressed,
       {u"10.0", declared_length, u"是", u"550x400", u"24", u"200", u"signature"}},
      {"declared length, 8019 and 8020 twips",
       declared,
       {u"8.0", u"2000", u"否", u"400x401", u"24", u"1", u"signature"}},
      {"negative maximum",
       negative,
       {u"8.0", Utf8ToUtf16(std::to_string(BuildSwfMovie(negative).size())), u"否", u"-400x-401",
        u"24", u"1", u"signature"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    Import(WriteProjector("movie" + std::to_string(n++) + ".exe", {BuildSwfMovie(c.spec)}, 4096));
    EXPECT_EQ(Facts(), c.facts) << c.what;
  }
}

// The facts say how each movie was found, by the names the command line's
// listing gives the projector layouts. A Linux projector's header that
// cannot be used is left to the command line to report: the window shows
// what the signature scan found, without a message.
TEST_F(QuilletDlgTest, FactsSayHowTheMovieWasFound) {
  const auto movie = Movie("FWS");
  const auto write = [&](const std::string& name, const std::vector<std::vector<uint8_t>>& parts) {
    ProjectorBuilder projector(0);
    for (const auto& part : parts) projector.Append(part);
    projector.WriteTo(inputs_.path() / name);
    return inputs_.path() / name;
  };
  const auto size = static_cast<uint32_t>(movie.size());
  const struct {
    std::filesystem::path input;
    std::u16string layout;
  } cases[] = {
      {WriteProjector("plain.exe", {movie}), u"signature"},
      {WriteRarProjector("packed.exe", 1), u"rar-member"},
      {write("windows.exe",
             {ProjectorBuilder().bytes(), OverlongMovie(),
              testing::ProjectorTrailer(static_cast<uint32_t>(OverlongMovie().size()))}),
       u"windows-trailer"},
      {write("linux32",
             {testing::ElfBuilder(32).bytes(), testing::AppendedHeader(32, size), movie}),
       u"linux-appended"},
      {write("linux64",
             {testing::ElfBuilder(64).bytes(), testing::AppendedHeader(64, size), movie}),
       u"linux-appended"},
      {write("lying64",
             {testing::ElfBuilder(64).bytes(), testing::AppendedHeader(64, size + 1), movie}),
       u"signature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.filename().string());
    Import(c.input);
    ASSERT_EQ(dlg_.movies().size(), 1u);
    EXPECT_EQ(view_.GetControlText(Control::kLayoutValue), c.layout);
    EXPECT_TRUE(boxes_.shown.empty());
  }
}

// A load that found nothing shows nothing: no facts of the file before, no
// preview, nothing to extract.
TEST_F(QuilletDlgTest, ImportThatFindsNothingSaysSoAndClearsFactsAndPreview) {
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  ASSERT_TRUE(view_.preview_open);
  Import(WriteProjector("empty.exe", {}));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, NothingFoundIn(inputs_.path() / "empty.exe"));
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kWarning);
  EXPECT_FALSE(view_.preview_open);
  EXPECT_TRUE(view_.items.empty());
  EXPECT_EQ(Facts(), std::vector<std::u16string>(7, u"未知"));
  EXPECT_FALSE(view_.enabled[Control::kExtractButton]);
  // The folder and the file of the last load stay.
  EXPECT_EQ(OutputFolder(), PathToUtf16(inputs_.path() / "demo"));
  EXPECT_EQ(dlg_.current_file(), inputs_.path() / "demo.exe");
  // Extracting an empty list copies nothing and says so.
  dlg_.OnExtract();
  EXPECT_EQ(boxes_.shown.back().text, Text(kIdsNothingExtracted));
  EXPECT_FALSE(std::filesystem::exists(inputs_.path() / "demo"));
}

TEST_F(QuilletDlgTest, ExtractButtonFollowsTheChecksAtTheNextSelectionChange) {
  Import(WriteProjector("demo.exe", {Movie("FWS"), Movie("FWS")}));
  for (auto& item : view_.items) item.checked = false;
  EXPECT_TRUE(view_.enabled[Control::kExtractButton]);
  view_.selection = 1;
  dlg_.OnMovieSelChange();
  EXPECT_FALSE(view_.enabled[Control::kExtractButton]);
  view_.items[1].checked = true;
  dlg_.OnMovieSelChange();
  EXPECT_TRUE(view_.enabled[Control::kExtractButton]);

  // No selection: nothing happens.
  const auto calls = view_.preview_calls.size();
  view_.selection = -1;
  view_.items[1].checked = false;
  dlg_.OnMovieSelChange();
  EXPECT_TRUE(view_.enabled[Control::kExtractButton]);
  EXPECT_EQ(view_.preview_calls.size(), calls);
}

TEST_F(QuilletDlgTest, ExtractionWritesTheCheckedMoviesOnly) {
  // Uncompressed movies are listed first, so the list holds FWS, FWS, CWS.
  const auto plain = Movie("FWS");
  Import(WriteProjector("demo.exe", {plain, Movie("CWS"), plain}));
  view_.items[1].checked = false;
  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 2u);  // create the folder?, then done
  EXPECT_EQ(boxes_.shown[1].text, Text(kIdsExtracted));
  EXPECT_EQ(boxes_.shown[1].icon, MessageIcon::kInformation);
  const auto out = inputs_.path() / "demo";
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "demo[0].swf"), plain);
  EXPECT_FALSE(std::filesystem::exists(out / "demo[1].swf"));
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "demo[2].swf").at(0), 'C');

  // Nothing checked: nothing is written, and the window says so.
  boxes_.shown.clear();
  for (auto& item : view_.items) item.checked = false;
  std::filesystem::remove_all(out);
  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, Text(kIdsNothingExtracted));
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kWarning);
  EXPECT_FALSE(std::filesystem::exists(out));
}

// The workflow asks before it creates a missing output folder, and says why
// when that fails.
TEST_F(QuilletDlgTest, MissingOutputFolderIsCreatedOnlyAfterYes) {
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  std::ofstream(inputs_.path() / "file") << "a file where the folder should be";
  const struct {
    std::filesystem::path folder;
    MessageAnswer answer;
    bool created;
    std::u16string error_text;  // empty: no error box
  } cases[] = {
      {inputs_.path() / "yes", MessageAnswer::kYes, true, u""},
      {inputs_.path() / "no", MessageAnswer::kNo, false, u""},
#ifndef _WIN32
      // Doubled separators name the same folder on POSIX; a Windows folder
      // path may not hold them.
      {inputs_.path().string() + "//a//b", MessageAnswer::kYes, true, u""},
#endif
      {inputs_.path() / "file", MessageAnswer::kYes, false, u"已有同名的文件。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    boxes_.shown.clear();
    boxes_.answer = c.answer;
    view_.SetControlText(Control::kOutputFolder, PathToUtf16(c.folder));
    dlg_.OnExtract();
    ASSERT_GE(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, u"目录 “" + PathToUtf16(c.folder) + u"” 不存在。是否建立？");
    EXPECT_EQ(boxes_.shown[0].buttons, MessageButtons::kYesNo);
    EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kQuestion);
    EXPECT_EQ(std::filesystem::exists(c.folder / "demo[0].swf"), c.created);
    if (c.answer == MessageAnswer::kNo) {
      EXPECT_EQ(boxes_.shown.size(), 1u);
      EXPECT_FALSE(std::filesystem::exists(c.folder));
    } else if (!c.error_text.empty()) {
      ASSERT_EQ(boxes_.shown.size(), 2u);
      EXPECT_EQ(boxes_.shown[1].text, u"无法创建目录：\r\n" + c.error_text);
      EXPECT_EQ(boxes_.shown[1].icon, MessageIcon::kError);
    }
  }
  boxes_.answer = MessageAnswer::kYes;
}

// The variable that names the home folder.
#ifdef _WIN32
constexpr const char* kHomeVariable = "USERPROFILE";
constexpr int kIdsFolderNotPlaced = kIdsFolderNotAbsoluteWindows;
#else
constexpr const char* kHomeVariable = "HOME";
constexpr int kIdsFolderNotPlaced = kIdsFolderNotAbsolute;
#endif

// What a user types into the folder field: "~" is the home folder, a
// relative path starts at the opened projector's folder.
TEST_F(QuilletDlgTest, TypedOutputFolderStartsAtHomeOrAtTheProjectorsFolder) {
  const auto home = inputs_.path() / "home";
  std::filesystem::create_directory(home);
  const testing::ScopedEnvironmentVariable home_variable(kHomeVariable, PathToUtf8(home));
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  boxes_.answer = MessageAnswer::kYes;
  const struct {
    std::u16string typed;
    std::filesystem::path written;  // empty: refused
  } cases[] = {
      {u"~", home / "demo[0].swf"},
      {u"~/out/a", home / "out" / "a" / "demo[0].swf"},
      {PathToUtf16(std::filesystem::path("rel") / "out"),
       inputs_.path() / "rel" / "out" / "demo[0].swf"},
      {u"~other/out", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.typed));
    boxes_.shown.clear();
    view_.SetControlText(Control::kOutputFolder, c.typed);
    dlg_.OnExtract();
    ASSERT_FALSE(boxes_.shown.empty());
    if (c.written.empty()) {
      ASSERT_EQ(boxes_.shown.size(), 1u);
      EXPECT_EQ(boxes_.shown[0].text, FormatText(Text(kIdsFolderNotPlaced), {c.typed}));
      EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kError);
      continue;
    }
    EXPECT_TRUE(std::filesystem::exists(c.written));
    EXPECT_EQ(boxes_.shown.back().text, Text(kIdsExtracted));
    if (boxes_.shown.size() == 2) {  // asked first, with the folder it means
      EXPECT_EQ(boxes_.shown[0].text,
                FormatText(Text(kIdsCreateFolderQuestion), {PathToUtf16(c.written.parent_path())}));
    }
  }
}

// Fails every copy with a chosen cause, and every folder creation with a
// chosen error.
// The system's own error numbers for a folder that cannot be created, as
// FileSystem::CreateFolder gives them (GetLastError() values on Windows).
#ifdef _WIN32
constexpr int kAccessDeniedError = 5;  // ERROR_ACCESS_DENIED
constexpr int kReadOnlyError = 19;     // ERROR_WRITE_PROTECT
constexpr int kNoSpaceError = 112;     // ERROR_DISK_FULL
constexpr int kOtherDeviceError = 17;  // ERROR_NOT_SAME_DEVICE
#else
constexpr int kAccessDeniedError = EACCES;
constexpr int kReadOnlyError = EROFS;
constexpr int kNoSpaceError = ENOSPC;
constexpr int kOtherDeviceError = EXDEV;
#endif

class FailingFileSystem final : public FileSystem {
 public:
  explicit FailingFileSystem(FileErrorCause copy_cause, int folder_error = kAccessDeniedError)
      : copy_cause_(copy_cause), folder_error_(folder_error) {}
  bool FileExists(const std::filesystem::path& p) override {
    return RealFileSystem().FileExists(p);
  }
  bool IsDirectory(const std::filesystem::path& p) override {
    return RealFileSystem().IsDirectory(p);
  }
  CopyOutcome CopyFileNoOverwrite(const std::filesystem::path&,
                                  const std::filesystem::path& target) override {
    throw FileError(copy_cause_, target);
  }
  std::error_code CreateFolder(const std::filesystem::path&) override {
    return {folder_error_, std::system_category()};
  }

 private:
  FileErrorCause copy_cause_;
  int folder_error_;
};

TEST_F(QuilletDlgTest, ExtractionSaysWhichMoviesWereNotWrittenAndNeverOverwrites) {
  Import(WriteProjector("demo.exe", {Movie("FWS"), Movie("FWS"), Movie("FWS")}));
  const auto out = inputs_.path() / "demo";
  std::filesystem::create_directory(out);
  ProjectorBuilder::WriteFile(out / "demo[0].swf", {'m', 'i', 'n', 'e'});
  std::filesystem::remove(dlg_.movies()[2].temp_path);  // the source is gone

  dlg_.OnExtract();
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "demo[0].swf"),
            (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(std::filesystem::exists(out / "demo[1].swf"));
  EXPECT_FALSE(std::filesystem::exists(out / "demo[2].swf"));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  const std::u16string expected =
      u"下列影片没有写入：\r\ndemo[0].swf: " + Text(kIdsTargetExists) + u"\r\ndemo[2].swf: " +
      FileErrorReportText(FileErrorCause::kFileNotFound, PathToUtf16(dlg_.movies()[2].temp_path));
  EXPECT_EQ(boxes_.shown[0].text, expected);
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kWarning);

  // A full disk is reported the same way, per movie.
  FailingFileSystem full(FileErrorCause::kDiskFull);
  view_.files = &full;
  boxes_.shown.clear();
  view_.items[0].checked = view_.items[2].checked = false;
  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text,
            u"下列影片没有写入：\r\ndemo[1].swf: " +
                FileErrorReportText(FileErrorCause::kDiskFull, PathToUtf16(out / "demo[1].swf")));
}

// A folder that refuses the copy is named with the movie's own target path,
// then the cause, in the language in force.
TEST_F(QuilletDlgTest, CopyRefusedByTheFolderNamesTheTarget) {
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  const auto out = inputs_.path() / "out555";
  std::filesystem::create_directory(out);
  view_.SetControlText(Control::kOutputFolder, PathToUtf16(out));
  FailingFileSystem refusing(FileErrorCause::kAccessDenied);
  view_.files = &refusing;
  const std::u16string target = PathToUtf16(out / "demo[0].swf");

  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text,
            u"下列影片没有写入：\r\ndemo[0].swf: " + target + u"：拒绝访问。");

  UseShippedEnglish();
  boxes_.shown.clear();
  dlg_.OnExtract();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text,
            u"These movies were not written:\r\ndemo[0].swf: " + target + u": access denied.");
}

// A folder that cannot be created is explained in the program's own words,
// in the language in force; the system's words are left for the unusual
// reasons.
TEST_F(QuilletDlgTest, FolderThatCannotBeCreatedIsExplainedInTheLanguageInForce) {
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  const auto folder = inputs_.path() / "new";
  const struct {
    bool english;
    int error;
    std::u16string reason;
  } cases[] = {
      {false, kAccessDeniedError, u"权限不足，拒绝访问。"},
      {false, kReadOnlyError, u"文件系统为只读。"},
      {false, kOtherDeviceError, ErrorNumberText(kOtherDeviceError)},
      {true, kAccessDeniedError, u"Permission denied."},
      {true, kNoSpaceError, u"There is not enough space on the disk."},
      {true, kOtherDeviceError, ErrorNumberText(kOtherDeviceError)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.reason));
    if (c.english && !GetLangCatalog().HasTable()) UseShippedEnglish();
    FailingFileSystem failing(FileErrorCause::kGeneric, c.error);
    view_.files = &failing;
    view_.SetControlText(Control::kOutputFolder, PathToUtf16(folder));
    boxes_.shown.clear();
    boxes_.answer = MessageAnswer::kYes;
    dlg_.OnExtract();
    ASSERT_EQ(boxes_.shown.size(), 2u);  // create it?, then why not
    const std::u16string heading =
        c.english ? u"Cannot create the folder:\r\n" : u"无法创建目录：\r\n";
    EXPECT_EQ(boxes_.shown[1].text, heading + c.reason);
    EXPECT_EQ(boxes_.shown[1].icon, MessageIcon::kError);
  }
  view_.files = &RealFileSystem();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(QuilletDlgTest, FileErrorOfTheScanIsReportedAndTheWindowGoesOn) {
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
  const auto first = WriteProjector("demo.exe", {Movie("FWS")});
  Import(first);
  SwfMovieSpec big = Spec("FWS");
  big.frame_count = 4000;  // a movie longer than the file-size limit below
  const auto second = WriteProjector("big.exe", {BuildSwfMovie(big)});
  {
    testing::ScopedFileSizeLimit limit(256);
    Import(second);
  }
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kError);
  EXPECT_TRUE(view_.items.empty());
  EXPECT_EQ(dlg_.current_file(), first);
  EXPECT_TRUE(view_.enabled[Control::kExtractButton]);
  EXPECT_FALSE(view_.busy);
  // The window goes on: the next import works.
  Import(WriteProjector("again.exe", {Movie("FWS")}));
  EXPECT_EQ(ItemTexts(), std::vector<std::u16string>{u"again[0].swf"});
}

TEST_F(QuilletDlgTest, EscapingFileErrorIsReportedWithTheStopIcon) {
  dlg_.Dispatch([] { throw FileError(FileErrorCause::kAccessDenied, "/x/y"); });
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kError);
  EXPECT_EQ(boxes_.shown[0].text, FileErrorReportText(FileErrorCause::kAccessDenied, u"/x/y"));
}

TEST_F(QuilletDlgTest, RarPackagedProjectorGivesItsMoviesWhicheverWayItIsOpened) {
  const auto input = WriteRarProjector("packed.exe", 2);
  const std::vector<std::u16string> expected = {u"packed[0].swf", u"packed[1].swf"};

  Import(input);
  EXPECT_EQ(ItemTexts(), expected) << "button";

  RecordingView dropped_view;
  CQuilletDlg dropped(dropped_view);
  dropped.OnDropFiles({input});
  ASSERT_EQ(dropped_view.items.size(), 2u) << "drop";

  RecordingView started_view;
  CQuilletDlg started(started_view);
  started.SetInitialFile(input);
  started.OnInitDialog();
  EXPECT_EQ(started_view.items.size(), 2u) << "command line";
}

// A drop and the start-up file show what they loaded as the button does:
// the first movie selected, its facts and its preview; a file without
// movies leaves nothing of the one before on show, and a file that finds
// nothing or is not there is named in a message, whichever way it came.
TEST_F(QuilletDlgTest, DropAndStartUpShowTheFirstMovieOrSayWhyNot) {
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  const auto first =
      WriteProjector("first.exe", {BuildSwfMovie(Spec("FWS", 4000, 2000)), Movie("FWS")});
  dlg_.OnDropFiles(
      {first, WriteProjector("second.exe", {Movie("FWS")}), inputs_.path() / "third.exe"});
  EXPECT_EQ(ItemTexts(), (std::vector<std::u16string>{u"first[0].swf", u"first[1].swf"}));
  EXPECT_EQ(view_.selection, 0);
  ASSERT_GE(view_.preview_calls.size(), 3u);
  EXPECT_EQ(view_.preview_calls.end()[-3], "movie " + dlg_.movies()[0].temp_path.string());
  EXPECT_EQ(view_.preview_calls.back(), "zoom 0 0 4000 2000");
  EXPECT_EQ(Facts().at(3), u"200x100");

  EXPECT_TRUE(boxes_.shown.empty());
  const auto nothing = WriteProjector("nothing.exe", {});
  dlg_.OnDropFiles({nothing});
  EXPECT_FALSE(view_.preview_open);
  EXPECT_EQ(Facts(), std::vector<std::u16string>(7, u"未知"));
  EXPECT_FALSE(view_.enabled[Control::kExtractButton]);
  dlg_.OnDropFiles({inputs_.path() / "missing.exe"});
  view_.file_to_open = inputs_.path() / "gone.exe";  // chosen, then deleted
  dlg_.OnImport();
  ASSERT_EQ(boxes_.shown.size(), 3u);
  EXPECT_EQ(boxes_.shown[0].text, NothingFoundIn(nothing));
  EXPECT_EQ(boxes_.shown[1].text, NotThere(inputs_.path() / "missing.exe"));
  EXPECT_EQ(boxes_.shown[2].text, NotThere(inputs_.path() / "gone.exe"));
  boxes_.shown.clear();

  RecordingView started_view;
  CQuilletDlg started(started_view);
  started.SetInitialFile(first);
  started.OnInitDialog();
  EXPECT_EQ(started_view.selection, 0);
  EXPECT_TRUE(started_view.preview_open);
  EXPECT_EQ(started_view.GetControlText(Control::kFrameSizeValue), u"200x100");

  // Not a file to read: a folder (a FIFO too, in the POSIX cases).
  ExpectRefusedAsNotAFile(inputs_.path());

  RecordingView missing_view;
  CQuilletDlg missing(missing_view);
  missing.SetInitialFile(inputs_.path() / "missing.exe");
  missing.OnInitDialog();
  EXPECT_TRUE(missing_view.pending.empty());
  EXPECT_TRUE(missing_view.items.empty());
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, NotThere(inputs_.path() / "missing.exe"));
}

TEST_F(QuilletDlgTest, ClosingRemovesTheTemporaryMovies) {
  Import(WriteProjector("demo.exe", {Movie("FWS"), Movie("CWS")}));
  EXPECT_EQ(temp_.Entries().size(), 3u);  // the compressed movie's stored bytes too
  EXPECT_TRUE(dlg_.OnClose());
  EXPECT_TRUE(temp_.Entries().empty());
  EXPECT_TRUE(view_.items.empty());

  // However the window ends, its workflow takes the files with it.
  {
    RecordingView other_view;
    CQuilletDlg other(other_view);
    other.OnDropFiles({WriteProjector("other.exe", {Movie("FWS")})});
    EXPECT_EQ(temp_.Entries().size(), 1u);
  }
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_F(QuilletDlgTest, WhileAnImportRunsNothingElseStartsAndACloseWaitsForIt) {
  view_.run_work_at_once = false;
  Import(WriteProjector("demo.exe", {Movie("FWS")}));
  ASSERT_EQ(view_.pending.size(), 1u);
  Import(WriteProjector("other.exe", {Movie("FWS")}));
  dlg_.OnDropFiles({inputs_.path() / "other.exe"});
  dlg_.OnExtract();
  EXPECT_EQ(view_.pending.size(), 1u);
  EXPECT_TRUE(boxes_.shown.empty());

  EXPECT_FALSE(dlg_.OnClose());
  EXPECT_EQ(view_.ended, 0);
  view_.RunPendingWork();
  EXPECT_EQ(view_.ended, 1);
  EXPECT_TRUE(temp_.Entries().empty());
  EXPECT_TRUE(boxes_.shown.empty());
}

// A close during a scan stops it at its next step: the scan writes no
// further movie, and the window ends as soon as the scan is back.
TEST_F(QuilletDlgTest, CloseDuringAScanCancelsIt) {
  std::vector<std::vector<uint8_t>> movies(20, Movie("CWS"));
  view_.run_work_at_once = false;
  Import(WriteProjector("demo.exe", movies));
  ASSERT_EQ(view_.pending.size(), 1u);
  EXPECT_FALSE(dlg_.OnClose());
  view_.pending.front().first();         // the scan runs after the close
  EXPECT_TRUE(temp_.Entries().empty());  // and stopped before any movie
  view_.pending.front().second();
  view_.pending.clear();
  EXPECT_EQ(view_.ended, 1);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_TRUE(view_.items.empty());
}

// While a scan runs the window hears how far it is: bytes of the file and
// the movies found so far.
TEST_F(QuilletDlgTest, ScanReportsItsProgressToTheWindow) {
  const auto input = WriteProjector("demo.exe", {Movie("FWS"), Movie("FWS")});
  Import(input);
  ASSERT_FALSE(view_.progress.empty());
  const auto size = std::filesystem::file_size(input);
  for (const auto& report : view_.progress) {
    EXPECT_EQ(report.total, size);
    EXPECT_LE(report.done, size);
    EXPECT_TRUE(report.status == Text(kIdsReading) ||
                report.status.rfind(u"正在扫描……已找到 ", 0) == 0)
        << Utf16ToUtf8(report.status);
  }
}

// The open dialog starts in the folder of the last projector, remembered
// across runs; the folder chooser at the output folder.
TEST_F(QuilletDlgTest, ChoosersStartWhereTheUserWasLast) {
  const auto settings = inputs_.path() / "settings.ini";
  const auto games = inputs_.path() / "games";
  std::filesystem::create_directory(games);
  const auto input = WriteProjector("games/demo.exe", {Movie("FWS")});
  {
    RecordingView view;
    CQuilletDlg dlg(view);
    dlg.SetSettings(SettingsStore::AtFile(settings));
    dlg.OnInitDialog();
    dlg.OnDropFiles({input});
    view.file_to_open.reset();
    dlg.OnImport();
    EXPECT_EQ(view.open_started_in, games);
    const auto out = inputs_.path() / "some" / "out";
    view.SetControlText(Control::kOutputFolder, PathToUtf16(out));
    dlg.OnBrowse();
    EXPECT_EQ(view.chooser_started_at, out);
  }
  RecordingView view;
  CQuilletDlg dlg(view);
  dlg.SetSettings(SettingsStore::AtFile(settings));
  dlg.OnInitDialog();
  dlg.OnImport();
  EXPECT_EQ(view.open_started_in, games);
}

TEST_F(QuilletDlgTest, ImportThatNeverReturnsToTheWindowLeavesNoFiles) {
  {
    RecordingView other_view;
    other_view.run_work_at_once = false;
    CQuilletDlg other(other_view);
    other.OnDropFiles({WriteProjector("demo.exe", {Movie("FWS")})});
    other_view.pending.front().first();  // the work runs, the window is gone before `done`
    EXPECT_EQ(temp_.Entries().size(), 1u);
  }
  EXPECT_TRUE(temp_.Entries().empty());
}

// The exact-copies box comes from the settings, is saved when clicked, and
// makes extraction write the bytes stored in the input instead of the
// recompressed movie.
TEST_F(QuilletDlgTest, ExactCopiesBoxIsRememberedAndWritesTheStoredBytes) {
  const auto settings_file = inputs_.path() / "settings" / "profile.ini";
  const auto stored = StoredZlibMovie(Movie("FWS"));
  const auto input = WriteProjector("demo.exe", {stored});
  for (const bool exact : {false, true}) {
    RecordingView view;
    CQuilletDlg dlg(view);
    dlg.SetSettings(SettingsStore::AtFile(settings_file));
    dlg.OnInitDialog();
    EXPECT_EQ(view.GetControlCheck(Control::kExactCopies), exact);
    view.file_to_open = input;
    dlg.OnImport();
    view.SetControlCheck(Control::kExactCopies, !exact);
    dlg.OnExactCopiesToggled();
    view.SetControlCheck(Control::kExactCopies, exact);
    dlg.OnExtract();
    const auto written = ProjectorBuilder::ReadFile(inputs_.path() / "demo" / "demo[0].swf");
    EXPECT_EQ(written == stored, exact);
    EXPECT_EQ(written.at(0), 'C');
    std::filesystem::remove_all(inputs_.path() / "demo");
  }
  // The last click, in the second window, cleared the box.
  EXPECT_EQ(SettingsStore::AtFile(settings_file).GetString(u"Extract", u"ExactCopies", u""), u"0");
}

// A damaged archive member's item says so, while its file keeps the movie's
// name; an LZMA movie's compression is named; an import that stopped at its
// budget lists what it found and says why it stopped.
TEST_F(QuilletDlgTest, DamagedLzmaAndStoppedImportsSayWhatTheyAre) {
  const auto movie = Movie("FWS");
  rar_writer::ArchiveLayout layout;
  layout.blocks.push_back(testing::DamagedStoredMember("broken.swf", movie));
  ProjectorBuilder packed(kRarStubSize);
  packed.Append(rar_writer::BuildArchive(layout));
  packed.WriteTo(inputs_.path() / "packed.exe");
  Import(inputs_.path() / "packed.exe");
  EXPECT_EQ(ItemTexts(), std::vector<std::u16string>{u"packed[0].swf（已损坏）"});
  boxes_.shown.clear();
  dlg_.OnExtract();
  EXPECT_TRUE(std::filesystem::exists(inputs_.path() / "packed" / "packed[0].swf"));
  EXPECT_EQ(boxes_.shown.back().text, Text(kIdsExtracted));

  Import(WriteProjector("lzma.exe", {testing::LzmaMovie(movie)}));
  EXPECT_EQ(Facts().at(2), u"是（LZMA）");

  testing::DenseHeaderProjector().WriteTo(inputs_.path() / "dense.exe");
  boxes_.shown.clear();
  Import(inputs_.path() / "dense.exe");
  EXPECT_GT(view_.items.size(), 200u);
  EXPECT_LT(view_.items.size(), 1024u);
  ASSERT_FALSE(boxes_.shown.empty());
  EXPECT_EQ(boxes_.shown[0].text, FormatText(Text(kIdsStoppedAtWritten), {u"66"}));
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kWarning);
}

// However many archive members are damaged or skipped, the window says so
// once, after the list is filled, naming the first of them.
TEST_F(QuilletDlgTest, DamagedAndSkippedMembersGetOneSummaryAfterTheList) {
  const auto movie = Movie("FWS");
  rar_writer::ArchiveLayout layout;
  for (int i = 0; i < 40; ++i) {
    layout.blocks.push_back(testing::DamagedStoredMember("m" + std::to_string(i) + ".swf", movie));
  }
  layout.blocks.push_back(testing::DamagedStoredMember("huge.swf", movie));
  layout.blocks.back().file.unp_size = 0xFFFFFFF0;
  ProjectorBuilder packed(kRarStubSize);
  packed.Append(rar_writer::BuildArchive(layout));
  packed.WriteTo(inputs_.path() / "packed.exe");
  Import(inputs_.path() / "packed.exe");
  EXPECT_EQ(view_.items.size(), 40u);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(view_.items_at_message, std::vector<size_t>{40});
  const std::u16string names =
      u"m0.swf, m1.swf, m2.swf, m3.swf, m4.swf, m5.swf, m6.swf, "
      u"m7.swf, m8.swf, m9.swf, …";
  EXPECT_EQ(boxes_.shown[0].text, FormatText(Text(kIdsMembersDamaged), {u"40", names}) +
                                      u"\r\n\r\n" +
                                      FormatText(Text(kIdsMembersTooLarge), {u"1", u"huge.swf"}));
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kWarning);
}

TEST_F(QuilletDlgTest, FolderButtonAndAbout) {
  view_.SetControlText(Control::kOutputFolder, u"/before");
  dlg_.OnBrowse();
  EXPECT_EQ(OutputFolder(), u"/before");
  view_.folder_to_choose = "/chosen/out";
  dlg_.OnBrowse();
  EXPECT_EQ(OutputFolder(), u"/chosen/out");
  dlg_.OnAbout();
  EXPECT_EQ(view_.about_shown, 1);
}

// The language chooser offers the built-in texts and the catalogue's
// languages by their own names; a choice is saved as Lang.name and the
// window speaks it at once: its own texts, those the workflow put in, and
// the toolkit's.
TEST_F(QuilletDlgTest, LanguageChoiceIsSavedAndTheWindowSpeaksItAtOnce) {
  const auto settings = inputs_.path() / "settings.ini";
  ForgetLangCatalogSource();
  SetLangCatalogSource(
      {std::filesystem::path(PELLUCID_SOURCE_DIR) / "", SettingsStore::AtFile(settings)});
  dlg_.SetSettings(SettingsStore::AtFile(settings));
  dlg_.OnInitDialog();
  EXPECT_EQ(view_.language_names,
            (std::vector<std::u16string>{u"中文（内置）", u"English (translated)"}));
  EXPECT_EQ(view_.current_language, 0);
  Import(WriteProjector("demo.exe", {Movie("FWS")}));

  const struct {
    int index;
    std::u16string setting, locale, about, compression;
  } cases[] = {
      {1, u"English (translated)", u"en", u"About", u"No"},
      {0, u"English", u"zh_CN", u"关于", u"否"},  // the name that stands for the built-in texts
  };
  int translations = view_.translations;
  for (const auto& c : cases) {
    dlg_.OnLanguageChosen(c.index);
    EXPECT_EQ(SettingsStore::AtFile(settings).GetString(u"", u"Lang.name", u""), c.setting);
    EXPECT_EQ(view_.translations, ++translations);
    EXPECT_EQ(view_.current_language, c.index);
    EXPECT_EQ(view_.toolkit_locale, c.locale);
    EXPECT_EQ(view_.about_command, c.about);
    EXPECT_EQ(view_.GetControlText(Control::kCompressionValue), c.compression);
    EXPECT_EQ(LoadTranslatedString(kIdsAbout), c.about);
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST(CommandLineTest, FirstNonSwitchArgumentWithSpacesRestoredAndSwitchesUpToTheEnd) {
  struct Case {
    std::vector<std::string> arguments;
    std::string path, unknown;
    bool play;
  };
  const Case cases[] = {
      {{}, "", "", false},
      {{"-x", "--y"}, "", "-x", false},
      {{"/home/me/My%x20Games/demo.exe"}, "/home/me/My Games/demo.exe", "", false},
      {{"--play", "a%x20%x20b.exe", "c.exe"}, "a  b.exe", "", true},
      {{"%x2", "b"}, "%x2", "", false},
      {{"--no-preview", "--", "-dash.exe"}, "-dash.exe", "", false},
      {{"--", "--play"}, "--play", "", false},
      {{"-dash.exe"}, "", "-dash.exe", false},
      {{"--play", "--", "--", "x"}, "--", "", true},
      {{"游戏%x20Ωμέγα.exe"}, "游戏 Ωμέγα.exe", "", false},  // UTF-8, on Windows too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartupPathFromArguments(c.arguments), PathFromUtf8(c.path)) << c.path;
    EXPECT_EQ(UnknownSwitch(c.arguments), c.unknown) << c.path;
    EXPECT_EQ(HasSwitch(c.arguments, kPlaySwitch), c.play) << c.path;
  }
}

}  // namespace
}  // namespace pellucid
