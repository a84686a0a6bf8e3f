// The fixture of the window's workflow tests: a CQuilletDlg driving a
// recording view, with projectors written into a temporary folder and the
// built-in texts in force.
#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/workflow/quillet_dlg.h"
#include "core/rar_projector.h"
#include "lang/builtin_texts.h"
#include "lang/error_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "sample/swf_writer.h"
#include "tests/app/recording_view.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {

using testing::MemberDataWith;
using testing::ProjectorBuilder;
using testing::RecordingView;

inline SwfMovieSpec Spec(const char* signature, int32_t x_max = 8000, int32_t y_max = 6000) {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.frame = {0, x_max, 0, y_max};
  spec.shapes = {{{100, 900, 100, 900}, 200, 10, 10}};
  return spec;
}

inline std::vector<uint8_t> Movie(const char* signature) {
  return BuildSwfMovie(Spec(signature));
}

// A movie declaring far more than the file holds: only a projector's own
// record of its extent finds it.
inline std::vector<uint8_t> OverlongMovie() {
  SwfMovieSpec spec = Spec("FWS");
  spec.declared_length = 50000;
  return BuildSwfMovie(spec);
}

// The "CWS" form of `movie` with its body in stored (level 0) zlib blocks:
// not what recompression gives, so an exact copy can be told apart.
inline std::vector<uint8_t> StoredZlibMovie(const std::vector<uint8_t>& movie) {
  uLongf size = compressBound(movie.size());
  std::vector<uint8_t> out(8 + size);
  std::copy(movie.begin(), movie.begin() + 8, out.begin());
  out[0] = 'C';
  if (compress2(out.data() + 8, &size, movie.data() + 8, movie.size() - 8, 0) != Z_OK) {
    throw std::runtime_error("compress2");
  }
  out.resize(8 + size);
  return out;
}

inline std::u16string Text(int id) {
  return std::u16string(LoadResourceString(id));
}

class QuilletDlgTest : public ::testing::Test {
 protected:
  QuilletDlgTest() {
    ForgetLangCatalogSource();
    SetLangCatalogSource({inputs_.path(), SettingsStore::AtFile(inputs_.path() / "none.ini")});
  }
  ~QuilletDlgTest() override { ForgetLangCatalogSource(); }

  // A plain projector of `movies` at inputs/`name`.
  std::filesystem::path WriteProjector(const std::string& name,
                                       const std::vector<std::vector<uint8_t>>& movies,
                                       size_t padding = 64) {
    ProjectorBuilder projector;
    for (const auto& movie : movies) {
      projector.Append(movie);
      projector.Pad(padding);
    }
    const auto path = inputs_.path() / name;
    projector.WriteTo(path);
    return path;
  }

  std::filesystem::path WriteRarProjector(const std::string& name, size_t movie_count) {
    std::vector<rar_writer::MemberInput> members;
    for (size_t i = 0; i < movie_count; ++i) {
      members.push_back({"movie" + std::to_string(i) + ".swf", MemberDataWith(Movie("FWS"))});
    }
    ProjectorBuilder projector(kRarStubSize);
    projector.Append(rar_writer::BuildArchiveFromMembers(members, /*solid=*/false));
    const auto path = inputs_.path() / name;
    projector.WriteTo(path);
    return path;
  }

  void Import(const std::filesystem::path& path) {
    view_.file_to_open = path;
    dlg_.OnImport();
  }

  std::vector<std::u16string> ItemTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& item : view_.items) texts.push_back(item.text);
    return texts;
  }

  std::vector<std::u16string> Facts() {
    std::vector<std::u16string> facts;
    for (Control c : {Control::kVersionValue, Control::kSizeValue, Control::kCompressionValue,
                      Control::kFrameSizeValue, Control::kFrameRateValue, Control::kFrameCountValue,
                      Control::kLayoutValue}) {
      facts.push_back(view_.GetControlText(c));
    }
    return facts;
  }

  std::u16string OutputFolder() const { return view_.GetControlText(Control::kOutputFolder); }

  static std::u16string NothingFoundIn(const std::filesystem::path& input) {
    return FormatText(Text(kIdsNoMovieFoundIn), {PathToUtf16(input)});
  }
  static std::u16string NotThere(const std::filesystem::path& input) {
    return TranslatedFileErrorText(FileError(FileErrorCause::kFileNotFound, input));
  }

  // `input`, given at start-up, is refused unread as not a file, and said
  // to be so.
  void ExpectRefusedAsNotAFile(const std::filesystem::path& input) {
    boxes_.shown.clear();
    RecordingView view;
    CQuilletDlg not_a_file(view);
    not_a_file.SetInitialFile(input);
    not_a_file.OnInitDialog();
    EXPECT_TRUE(view.pending.empty());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, FormatText(Text(kIdsNotAFile), {PathToUtf16(input)}));
    boxes_.shown.clear();
  }

  // From now on the workflow speaks the English translation shipped with
  // the program.
  void UseShippedEnglish() {
    const auto settings = inputs_.path() / "english.ini";
    std::ofstream(settings) << "Lang.name=English (translated)\n";
    ForgetLangCatalogSource();
    SetLangCatalogSource(
        {std::filesystem::path(PELLUCID_SOURCE_DIR) / "", SettingsStore::AtFile(settings)});
    ASSERT_TRUE(GetLangCatalog().HasTable());
  }

  testing::ScopedTempDir inputs_;  // declared first: temp_ replaces TMPDIR after it
  testing::ScopedTempDir temp_;
  testing::RecordingMessageBoxes boxes_;
  RecordingView view_;
  CQuilletDlg dlg_{view_};
};

}  // namespace pellucid
