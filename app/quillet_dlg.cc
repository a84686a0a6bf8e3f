/*
 * Takes a file from the import button, a drop or the start-up path to movies copied into the
 * output folder. LoadInputFile empties the list and hands an ImportJob to the background;
 * FinishLoad moves its records into m_movies, and ListMovies adds their items. An item's data is
 * the index of its record, by which playing, selecting and extracting find the movie again. m_busy
 * is set for the length of a scan and holds off import, drop, play and extraction; a close during
 * that time is put off through m_closing.
 */
#include "app/quillet_dlg.h"

#include <optional>

#include "core/movie_labels.h"
#include "core/output_folder.h"
#include "core/projector_import.h"
#include "core/rar_projector.h"
#include "lang/builtin_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// The facts that show the unknown text until a selected movie gives ShowFacts its values.
constexpr Control kValueLabels[] = {Control::kVersionValue,     Control::kSizeValue,
                                    Control::kCompressionValue, Control::kFrameSizeValue,
                                    Control::kFrameRateValue,   Control::kFrameCountValue};

constexpr uint32_t kWhite = 0xFFFFFF;

// Where the exact-copies choice is remembered.
constexpr std::u16string_view kExtractSection = u"Extract";
constexpr std::u16string_view kExactCopiesValue = u"ExactCopies";

std::u16string Number(int32_t value) {
  return Utf8ToUtf16(std::to_string(value));
}

// On Linux a path is plain bytes, so the UTF-8 form goes into it unchanged.
std::filesystem::path PathFromText(std::u16string_view text) {
  return std::filesystem::path(Utf16ToUtf8(text));
}

// Names shown in a summary of archive members; the rest is "…".
constexpr size_t kNamesInSummary = 10;

// One line of the summary: how many members of `kind` there are, and the
// first of their names.
std::u16string MemberSummary(const std::vector<ImportNote>& notes, ImportNote::Kind kind,
                             StringId text) {
  // Counts every matching note but names only the first ten: with 12 damaged members the text gets
  // ten names, the eleventh adds one ", …", and the twelfth only raises the count.
  size_t count = 0;
  std::u16string names;
  for (const ImportNote& note : notes) {
    if (note.kind != kind) continue;
    if (count < kNamesInSummary) {
      names += (names.empty() ? u"" : u", ") + DecodeMemberName(note.member);
    } else if (count == kNamesInSummary) {
      names += u", …";
    }
    ++count;
  }
  // An empty result lets ShowMemberNotes leave this kind out.
  if (count == 0) return {};
  return FormatText(LoadTranslatedString(text), {Number(static_cast<int32_t>(count)), names});
}

}  // namespace

// One import on its way through a worker thread. Movies it found that never
// reach the window (it closed meanwhile) are deleted with the job.
struct CQuilletDlg::ImportJob {
  std::filesystem::path path;
  ImportOptions options;
  ImportResult result;

  // Runs on the worker and touches nothing but the job. A failure is stored in the result, so that
  // FinishLoad can report it instead of the exception leaving the thread.
  void Run() {
    try {
      result = ImportProjector(path, options);
    } catch (const std::exception&) {  // out of memory, most likely
      result.error = FileError(FileErrorCause::kGeneric, path);
    }
  }
};

// Only stores the view: QuilletWindow passes itself while it is still being constructed, so
// nothing may be called on it here.
CQuilletDlg::CQuilletDlg(QuilletView& view) : m_view(view) {}

CQuilletDlg::~CQuilletDlg() = default;

void CQuilletDlg::SetInitialFile(std::filesystem::path path) {
  m_strInitialFile = std::move(path);
}

void CQuilletDlg::SetSettings(SettingsStore settings) {
  m_settings = std::move(settings);
}

// Runs a handler and shows a FileError that escapes it as a message; other exceptions pass
// through.
void CQuilletDlg::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const FileError& error) {
    ShowFileError(error);
  }
}

void CQuilletDlg::ShowFileError(const FileError& error) {
  m_view.ShowMessage(FileErrorReportText(error), MessageButtons::kOk, MessageIcon::kError);
}

void CQuilletDlg::ShowBudgetStop(const BudgetStop& stop) {
  const StringId text =
      stop.limit == BudgetLimit::kInflated ? kIdsStoppedAtInflated : kIdsStoppedAtWritten;
  // Bytes to whole MiB, rounded down: 268435456 >> 20 gives 256.
  const std::u16string mib = Utf8ToUtf16(std::to_string(stop.limit_bytes >> 20));
  m_view.ShowMessage(FormatText(LoadTranslatedString(text), {mib}), MessageButtons::kOk,
                     MessageIcon::kWarning);
}

void CQuilletDlg::ShowMemberNotes(const std::vector<ImportNote>& notes) {
  std::u16string text = MemberSummary(notes, ImportNote::Kind::kDamagedMember, kIdsMembersDamaged);
  const std::u16string skipped =
      MemberSummary(notes, ImportNote::Kind::kOversizedMember, kIdsMembersTooLarge);
  // The blank line between the two paragraphs is added only when there is a first one.
  if (!skipped.empty()) text += (text.empty() ? u"" : u"\r\n\r\n") + skipped;
  m_view.ShowMessage(text, MessageButtons::kOk, MessageIcon::kWarning);
}

void CQuilletDlg::OnInitDialog() {
  if (const std::u16string about = LoadTranslatedString(kIdsAbout); !about.empty()) {
    m_view.AddAboutCommand(about);
  }
  m_view.TranslateWindowTexts();
  m_view.PreviewSetFailureText(LoadTranslatedString(kIdsMovieCannotPlay));
  m_view.EnableControl(Control::kExtractButton, false);
  const std::u16string unknown = LoadTranslatedString(kIdsUnknown);
  for (Control label : kValueLabels) m_view.SetControlText(label, unknown);
  // Without settings, or with a stored value other than "1", the box starts unticked.
  const bool exact =
      m_settings && m_settings->GetString(kExtractSection, kExactCopiesValue, u"0") == u"1";
  m_view.SetControlCheck(Control::kExactCopies, exact);
  // Loading comes last, after the extract button has been disabled and the facts reset, so that
  // the load's results are not overwritten by these starting values.
  if (!m_strInitialFile.empty() && m_view.Files().FileExists(m_strInitialFile)) {
    LoadInputFile(m_strInitialFile, LoadOrigin::kStartup);
  }
}

void CQuilletDlg::OnImport() {
  if (m_busy) return;
  const auto chosen = m_view.AskOpenFile();
  if (!chosen) return;
  const std::filesystem::path& path = *chosen;
  // Choosing the file already listed keeps the list and its ticks. The count is needed because
  // m_strCurrentFile keeps its old value after a load that lists nothing, and that file must then
  // be loadable again.
  if (!m_strCurrentFile.empty() && m_strCurrentFile == path && m_view.ListCount() > 0) return;
  if (!m_view.Files().FileExists(path)) return;
  LoadInputFile(path, LoadOrigin::kButton);
}

// Only the first of several dropped files is loaded.
void CQuilletDlg::OnDropFiles(const std::vector<std::filesystem::path>& paths) {
  if (m_busy || paths.empty()) return;
  m_strInitialFile = paths.front();
  if (m_view.Files().FileExists(m_strInitialFile)) {
    LoadInputFile(m_strInitialFile, LoadOrigin::kDrop);
  }
}

void CQuilletDlg::LoadInputFile(const std::filesystem::path& path, LoadOrigin origin) {
  // Items go before records, since their data are indexes into m_movies.
  ClearListItems();
  m_movies.clear();
  m_busy = true;
  m_view.SetBusy(true, LoadTranslatedString(kIdsScanning));
  auto job = std::make_shared<ImportJob>();
  job->path = path;
  // Whether a movie is extracted exactly is chosen after the scan, so every
  // scan keeps the stored bytes of the movies it would otherwise rewrite.
  job->options.keep_exact_copies = true;
  // Both lambdas share the job, so it lives until the later of them is gone. The work uses the job
  // alone; the window and its list are touched only in FinishLoad.
  m_view.RunInBackground([job] { job->Run(); }, [this, job, origin] { FinishLoad(*job, origin); });
}

void CQuilletDlg::FinishLoad(ImportJob& job, LoadOrigin origin) {
  // Cleared before anything else: OnClose below would otherwise put the close off again.
  m_busy = false;
  m_view.SetBusy(false, u"");
  // The records move to the window's list even after a file error: their
  // temporary files are deleted with it, by the next load or the close.
  ImportResult& result = job.result;
  m_movies = std::move(result.movies);
  // The close was asked for during the scan. With the records now in m_movies, OnClose clears them
  // as usual, and the window ends without showing any results.
  if (m_closing) {
    if (OnClose()) m_view.EndWindow();
    return;
  }
  if (result.error) {
    ShowFileError(*result.error);
    return;
  }
  if (!m_movies.empty()) ListMovies(job.path);
  // Once the list is there: one summary of the members damaged or skipped.
  if (!result.notes.empty()) ShowMemberNotes(result.notes);
  // The movies found before the stop are listed; the user learns why there
  // may be more.
  if (result.budget_stop) ShowBudgetStop(*result.budget_stop);
  // Only the import button goes on to select the first movie, which shows its facts and preview.
  if (origin != LoadOrigin::kButton) return;
  if (!m_movies.empty()) {
    m_view.ListSetCurSel(0);
    OnMovieSelChange();
    return;
  }
  m_view.ShowMessage(LoadTranslatedString(kIdsNoMovieFound), MessageButtons::kOk,
                     MessageIcon::kWarning);
  // The player may still hold a movie of the previous file, whose record is gone.
  if (m_view.PreviewHasWindow()) m_view.PreviewDestroy();
}

void CQuilletDlg::ListMovies(const std::filesystem::path& path) {
  m_view.EnableControl(Control::kExtractButton, true);
  const std::string base = InputBaseName(path);
  for (size_t i = 0; i < m_movies.size(); ++i) {
    std::u16string text = Utf8ToUtf16(MovieLabel(base, i));
    if (m_movies[i].damaged) text = FormatText(LoadTranslatedString(kIdsDamagedItem), {text});
    const int item = m_view.ListAddItem(text);
    if (item < 0) continue;
    // The record's index is stored because an item's position need not match it: a failed add is
    // skipped, and later items then sit one place higher.
    m_view.ListSetItemData(item, static_cast<int>(i));
    m_view.ListSetCheck(item, true);
  }
  // CopyCheckedMovies builds the file names from this path, so it must be the file the records
  // came from. It changes only when movies are listed.
  m_strCurrentFile = path;
  m_view.SetControlText(Control::kOutputFolder, PathToUtf16(PathWithoutExtension(path)));
}

// Deletes the first item until none is left, so no index goes stale as the others move up.
void CQuilletDlg::ClearListItems() {
  while (m_view.ListCount() > 0) m_view.ListDeleteItem(0);
}

void CQuilletDlg::OnPlay() {
  const int sel = m_view.ListGetCurSel();
  if (m_busy || sel < 0) return;
  const int record_index = m_view.ListGetItemData(sel);
  // The negative case is tested before the cast, which would turn it into a huge index.
  if (record_index < 0 || size_t(record_index) >= m_movies.size()) return;
  const embed_headinf& record = m_movies[size_t(record_index)];
  // The play window gets the width and height of the movie's rectangle, at 20 twips to the pixel:
  // x from 1000 to 12000 gives 550.
  m_view.PlayMovie(record.temp_path, m_view.ListGetText(sel), (record.x_max - record.x_min) / 20,
                   (record.y_max - record.y_min) / 20, m_strCurrentFile.parent_path());
}

// Also brings the extract button up to date: it is enabled while at least one item is ticked, and
// the search stops at the first. With no selection nothing changes, the button included.
void CQuilletDlg::OnMovieSelChange() {
  const int sel = m_view.ListGetCurSel();
  if (sel < 0) return;
  bool any_checked = false;
  for (int i = 0; i < m_view.ListCount() && !any_checked; ++i) any_checked = m_view.ListGetCheck(i);
  m_view.EnableControl(Control::kExtractButton, any_checked);
  const int record = m_view.ListGetItemData(sel);
  if (record < 0 || static_cast<size_t>(record) >= m_movies.size()) return;
  ShowFacts(m_movies[record]);
  ShowPreview(m_movies[record]);
}

void CQuilletDlg::ShowFacts(const embed_headinf& record) {
  // Twips to pixels, truncating toward zero; the rectangle's maximum values,
  // as the header states them.
  m_view.SetControlText(Control::kVersionValue, Number(record.version) + u".0");
  m_view.SetControlText(Control::kSizeValue, Number(record.file_length));
  // LZMA is tested first, so that such a movie gets its own text even if its compressed field is
  // non-zero too.
  const StringId compression = record.compression == Compression::kLzma ? kIdsLzmaCompressed
                               : record.compressed != 0                 ? kIdsYes
                                                                        : kIdsNo;
  m_view.SetControlText(Control::kCompressionValue, LoadTranslatedString(compression));
  // Maximums of 11000 and 8000 twips show as 550x400; 11019 would still give 550.
  m_view.SetControlText(Control::kFrameSizeValue,
                        Number(record.x_max / 20) + u"x" + Number(record.y_max / 20));
  m_view.SetControlText(Control::kFrameRateValue, Number(record.frame_rate));
  m_view.SetControlText(Control::kFrameCountValue, Number(record.frame_count));
}

// Each movie gets a new player: the old one is destroyed first, and the movie, colour and stage
// rectangle are set only once the new one has been created.
void CQuilletDlg::ShowPreview(const embed_headinf& record) {
  if (m_view.PreviewHasWindow()) m_view.PreviewDestroy();
  m_view.PreviewCreate();
  m_view.PreviewPutMovie(record.temp_path);
  m_view.PreviewPutBackgroundColor(kWhite);
  m_view.PreviewSetZoomRect(0, 0, record.x_max, record.y_max);
}

void CQuilletDlg::OnExtract() {
  if (m_busy) return;
  std::vector<std::u16string> not_written;
  // False means the output folder is not available. The user has refused to create it or has seen
  // the reason, so no further message follows.
  if (!CopyCheckedMovies(not_written)) return;
  if (not_written.empty()) {
    m_view.ShowMessage(LoadTranslatedString(kIdsExtracted), MessageButtons::kOk,
                       MessageIcon::kInformation);
    return;
  }
  std::u16string lines;
  for (const auto& line : not_written) lines += (lines.empty() ? u"" : u"\r\n") + line;
  m_view.ShowMessage(FormatText(LoadTranslatedString(kIdsNotWritten), {lines}), MessageButtons::kOk,
                     MessageIcon::kWarning);
}

// Copies the ticked movies and collects a line for each one not written. One movie's failure does
// not stop the rest; only a missing output folder ends the run, with false.
bool CQuilletDlg::CopyCheckedMovies(std::vector<std::u16string>& not_written) {
  FileSystem& files = m_view.Files();
  const bool exact = m_view.GetControlCheck(Control::kExactCopies);
  const std::string base = InputBaseName(m_strCurrentFile);
  for (int i = 0; i < m_view.ListCount(); ++i) {
    if (!m_view.ListGetCheck(i)) continue;
    const int record = m_view.ListGetItemData(i);
    if (record < 0 || static_cast<size_t>(record) >= m_movies.size()) continue;
    const auto folder = PathFromText(m_view.GetControlText(Control::kOutputFolder));
    // Checked inside the loop, so the user is asked only if a ticked movie needs the folder. Once
    // it has been created, IsDirectory succeeds for the movies after it and the question does not
    // return.
    if (!files.IsDirectory(folder) && !PrepareOutputFolder(folder)) return false;
    // The movie's own label names the file, whatever the item says beside it.
    const std::u16string label = Utf8ToUtf16(MovieLabel(base, static_cast<size_t>(record)));
    const embed_headinf& movie = m_movies[record];
    try {
      const auto target = folder / PathFromText(label);
      const auto& source = exact ? ExactCopyPath(movie) : movie.temp_path;
      // An existing file is left as it is and reported under the movie's label.
      if (files.CopyFileNoOverwrite(source, target) == CopyOutcome::kTargetExists) {
        not_written.push_back(label + u": " + LoadTranslatedString(kIdsTargetExists));
      }
    } catch (const FileError& error) {
      // Caught here rather than in Dispatch, so the loop goes on to the next movie.
      not_written.push_back(label + u": " + FileErrorReportText(error));
    }
  }
  return true;
}

// Returns true when the folder exists or could be created with the user's consent. A refusal
// returns false silently, a failed creation after showing the system's reason.
bool CQuilletDlg::PrepareOutputFolder(const std::filesystem::path& folder) {
  if (OutputFolderExists(folder)) return true;
  const std::u16string question =
      FormatText(LoadTranslatedString(kIdsCreateFolderQuestion), {PathToUtf16(folder)});
  if (m_view.ShowMessage(question, MessageButtons::kYesNo, MessageIcon::kQuestion) !=
      MessageAnswer::kYes) {
    return false;
  }
  if (EnsureOutputFolder(folder)) return true;
  const std::u16string reason = GetLastErrorText();  // before anything can change it
  m_view.ShowMessage(FormatText(LoadTranslatedString(kIdsCannotCreateFolder), {reason}),
                     MessageButtons::kOk, MessageIcon::kError);
  return false;
}

void CQuilletDlg::OnExactCopiesToggled() {
  // Stored as "1" or "0", the form OnInitDialog reads back. Extraction asks the control itself,
  // not the settings.
  const bool exact = m_view.GetControlCheck(Control::kExactCopies);
  // A choice that cannot be saved still holds for this window.
  if (m_settings) m_settings->SetString(kExtractSection, kExactCopiesValue, exact ? u"1" : u"0");
}

void CQuilletDlg::OnBrowse() {
  // A cancelled choice leaves the folder text alone; a chosen folder is first checked when
  // extracting.
  if (const auto folder = m_view.ChooseFolder()) {
    m_view.SetControlText(Control::kOutputFolder, PathToUtf16(*folder));
  }
}

void CQuilletDlg::OnAbout() {
  m_view.ShowAbout();
}

// True tells the caller that the window may end now. During a scan it only notes the wish and
// returns false; FinishLoad then calls it again and ends the window itself, so the job's records
// are not left behind.
bool CQuilletDlg::OnClose() {
  if (m_busy) {
    m_closing = true;
    return false;
  }
  ClearListItems();
  m_movies.clear();
  return true;
}

}  // namespace pellucid
