#include "app/workflow/quillet_dlg.h"

#include <atomic>
#include <chrono>
#include <optional>

#include "app/workflow/frame_size.h"
#include "app/workflow/play_choice.h"
#include "core/bundle_names.h"
#include "core/movie_labels.h"
#include "core/output_folder.h"
#include "core/projector_import.h"
#include "core/rar_projector.h"
#include "lang/ascii_case.h"
#include "lang/builtin_texts.h"
#include "lang/error_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr Control kValueLabels[] = {Control::kVersionValue,     Control::kSizeValue,
                                    Control::kCompressionValue, Control::kFrameSizeValue,
                                    Control::kFrameRateValue,   Control::kFrameCountValue,
                                    Control::kLayoutValue};

constexpr uint32_t kWhite = 0xFFFFFF;

// What an output folder that cannot be placed is told to look like, in the
// path forms of the system.
#ifdef _WIN32
constexpr int kIdsFolderNotPlaced = kIdsFolderNotAbsoluteWindows;
#else
constexpr int kIdsFolderNotPlaced = kIdsFolderNotAbsolute;
#endif

// Where the exact-copies choice is remembered.
constexpr std::u16string_view kExtractSection = u"Extract";
constexpr std::u16string_view kExactCopiesValue = u"ExactCopies";
// Where the folder of the last projector opened is remembered.
constexpr std::u16string_view kImportSection = u"Import";
constexpr std::u16string_view kLastFolderValue = u"LastFolder";

// Progress reaches the window at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

std::u16string Number(int32_t value) {
  return Utf8ToUtf16(std::to_string(value));
}

std::filesystem::path PathFromText(std::u16string_view text) {
  return PathFromEditableText(text);
}

// Names shown in a summary of archive members; the rest is "…".
constexpr size_t kNamesInSummary = 10;

// One line of the summary: how many members of `kind` there are, and the
// first of their names.
std::u16string MemberSummary(const std::vector<ImportNote>& notes, ImportNote::Kind kind,
                             StringId text) {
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
  std::atomic<bool> cancel = false;
  std::chrono::steady_clock::time_point last_report{};  // worker thread only

  void Run() {
    try {
      result = ImportProjector(path, options);
    } catch (const std::exception&) {  // out of memory, most likely
      result.error = FileError(FileErrorCause::kGeneric, path);
    }
  }
};

CQuilletDlg::CQuilletDlg(QuilletView& view) : m_view(view) {}

CQuilletDlg::~CQuilletDlg() = default;

void CQuilletDlg::SetInitialFile(std::filesystem::path path) {
  m_strInitialFile = std::move(path);
}

void CQuilletDlg::SetSettings(SettingsStore settings) {
  m_settings = std::move(settings);
}

void CQuilletDlg::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const FileError& error) {
    ShowFileError(error);
  }
}

void CQuilletDlg::ShowFileError(const FileError& error) {
  m_view.ShowMessage(TranslatedFileErrorText(error), MessageButtons::kOk, MessageIcon::kError);
}

void CQuilletDlg::ShowBudgetStop(const BudgetStop& stop) {
  const StringId text =
      stop.limit == BudgetLimit::kInflated ? kIdsStoppedAtInflated : kIdsStoppedAtWritten;
  const std::u16string mib = Utf8ToUtf16(std::to_string(stop.limit_bytes >> 20));
  m_view.ShowMessage(FormatText(LoadTranslatedString(text), {mib}), MessageButtons::kOk,
                     MessageIcon::kWarning);
}

void CQuilletDlg::ShowMemberNotes(const std::vector<ImportNote>& notes) {
  std::u16string text = MemberSummary(notes, ImportNote::Kind::kDamagedMember, kIdsMembersDamaged);
  const std::u16string skipped =
      MemberSummary(notes, ImportNote::Kind::kOversizedMember, kIdsMembersTooLarge);
  if (!skipped.empty()) text += (text.empty() ? u"" : u"\r\n\r\n") + skipped;
  // The notes of a Linux projector's header and of a bundle's files that
  // were skipped are the command line's alone: the window lists what was
  // found instead.
  if (text.empty()) return;
  m_view.ShowMessage(text, MessageButtons::kOk, MessageIcon::kWarning);
}

void CQuilletDlg::OnInitDialog() {
  if (const std::u16string about = LoadTranslatedString(kIdsAbout); !about.empty()) {
    m_view.AddAboutCommand(about);
  }
  m_view.TranslateWindowTexts();
  m_view.PreviewSetFailureText(LoadTranslatedString(kIdsMovieCannotPlay));
  OfferLanguages();
  m_view.EnableControl(Control::kExtractButton, false);
  ShowUnknownFacts();
  const bool exact =
      m_settings && m_settings->GetString(kExtractSection, kExactCopiesValue, u"0") == u"1";
  m_view.SetControlCheck(Control::kExactCopies, exact);
  if (!m_strInitialFile.empty()) OpenInput(m_strInitialFile);
}

std::filesystem::path CQuilletDlg::LastProjectorFolder() const {
  if (!m_strCurrentFile.empty()) return m_strCurrentFile.parent_path();
  if (!m_settings) return {};
  return PathFromText(m_settings->GetString(kImportSection, kLastFolderValue, u""));
}

void CQuilletDlg::OnImport() {
  if (m_busy) return;
  const auto chosen = m_view.AskOpenFile(LastProjectorFolder());
  if (!chosen) return;
  const std::filesystem::path& path = *chosen;
  if (!m_strCurrentFile.empty() && m_strCurrentFile == path && m_view.ListCount() > 0) return;
  OpenInput(path);
}

void CQuilletDlg::OnDropFiles(const std::vector<std::filesystem::path>& paths) {
  if (m_busy || paths.empty()) return;
  m_strInitialFile = paths.front();
  OpenInput(m_strInitialFile);
}

void CQuilletDlg::OpenInput(const std::filesystem::path& path) {
  if (!m_view.Files().FileExists(path)) {
    m_view.ShowMessage(TranslatedFileErrorText(FileError(FileErrorCause::kFileNotFound, path)),
                       MessageButtons::kOk, MessageIcon::kWarning);
    return;
  }
  // A Mac application bundle is a folder read as one projector.
  if (HasBundleName(path) && m_view.Files().IsDirectory(path)) {
    LoadInputFile(WithoutTrailingSeparators(path));
    return;
  }
  // A FIFO would keep the import waiting for its writer, a device for ever.
  if (!m_view.Files().IsRegularFile(path)) {
    m_view.ShowMessage(FormatText(LoadTranslatedString(kIdsNotAFile), {PathToEditableText(path)}),
                       MessageButtons::kOk, MessageIcon::kWarning);
    return;
  }
  LoadInputFile(path);
}

void CQuilletDlg::LoadInputFile(const std::filesystem::path& path) {
  ClearListItems();
  m_movies.clear();
  if (m_settings) {
    m_settings->SetString(kImportSection, kLastFolderValue, PathToEditableText(path.parent_path()));
  }
  m_busy = true;
  m_view.SetBusy(true, LoadTranslatedString(kIdsScanning));
  auto job = std::make_shared<ImportJob>();
  job->path = path;
  // Whether a movie is extracted exactly is chosen after the scan, so every
  // scan keeps the stored bytes of the movies it would otherwise rewrite.
  job->options.keep_exact_copies = true;
  job->options.cancel = &job->cancel;
  // On the worker thread: the window hears of it now and then, on its own.
  job->options.progress = [this, job = job.get()](const ImportProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    if (now - job->last_report < kProgressInterval) return;
    job->last_report = now;
    m_view.PostToWindow([this, progress] { ShowProgress(progress); });
  };
  m_job = job;
  m_view.RunInBackground([job] { job->Run(); }, [this, job] { FinishLoad(*job); });
}

void CQuilletDlg::ShowProgress(const ImportProgress& progress) {
  if (!m_busy) return;  // a report that arrived after the end
  const bool reading = progress.stage == ImportProgress::Stage::kReading;
  const std::u16string status = reading
                                    ? LoadTranslatedString(kIdsReading)
                                    : FormatText(LoadTranslatedString(kIdsScanningFound),
                                                 {Utf8ToUtf16(std::to_string(progress.movies))});
  m_view.SetProgress(progress.done, progress.total, status);
}

void CQuilletDlg::FinishLoad(ImportJob& job) {
  m_busy = false;
  m_job.reset();
  m_view.SetBusy(false, u"");
  // The records move to the window's list even after a file error: their
  // temporary files are deleted with it, by the next load or the close.
  ImportResult& result = job.result;
  m_movies = std::move(result.movies);
  if (m_closing) {
    if (OnClose()) m_view.EndWindow();
    return;
  }
  if (result.error) {
    ShowFileError(*result.error);
    return;
  }
  m_baseName = MovieBaseName(job.path, result);
  m_movieFolder = MovieFolder(job.path, result);
  if (!m_movies.empty()) ListMovies(job.path);
  // Once the list is there: one summary of the members damaged or skipped.
  if (!result.notes.empty()) ShowMemberNotes(result.notes);
  // The movies found before the stop are listed; the user learns why there
  // may be more.
  if (result.budget_stop) ShowBudgetStop(*result.budget_stop);
  ShowFirstMovieOrNothing(job.path);
}

// Whichever way the file came in, the window shows what it holds: its first
// movie, or nothing at all, and says so naming the file.
void CQuilletDlg::ShowFirstMovieOrNothing(const std::filesystem::path& path) {
  if (!m_movies.empty()) {
    m_view.ListSetCurSel(0);
    OnMovieSelChange();
    return;
  }
  m_view.ShowMessage(
      FormatText(LoadTranslatedString(kIdsNoMovieFoundIn), {PathToEditableText(path)}),
      MessageButtons::kOk, MessageIcon::kWarning);
  if (m_view.PreviewHasWindow()) m_view.PreviewDestroy();
  ShowUnknownFacts();
  m_view.EnableControl(Control::kExtractButton, false);
}

void CQuilletDlg::ShowUnknownFacts() {
  const std::u16string unknown = LoadTranslatedString(kIdsUnknown);
  for (Control label : kValueLabels) m_view.SetControlText(label, unknown);
}

void CQuilletDlg::ListMovies(const std::filesystem::path& path) {
  m_view.EnableControl(Control::kExtractButton, true);
  m_strCurrentFile = path;
  for (size_t i = 0; i < m_movies.size(); ++i) {
    const int item = m_view.ListAddItem(ItemText(i));
    if (item < 0) continue;
    m_view.ListSetItemData(item, static_cast<int>(i));
    m_view.ListSetCheck(item, true);
  }
  // The folder keeps the projector's name byte for byte (control characters
  // aside, which no folder path may hold).
  m_view.SetControlText(Control::kOutputFolder, PathToEditableText(ProposedOutputFolder(path)));
}

std::u16string CQuilletDlg::ItemText(size_t record) const {
  const std::u16string text = MovieItemLabel(m_baseName, record);
  if (!m_movies[record].damaged) return text;
  return FormatText(LoadTranslatedString(kIdsDamagedItem), {text});
}

void CQuilletDlg::ClearListItems() {
  while (m_view.ListCount() > 0) m_view.ListDeleteItem(0);
}

void CQuilletDlg::OnPlay() {
  const int sel = m_view.ListGetCurSel();
  if (m_busy || sel < 0) return;
  const int record_index = m_view.ListGetItemData(sel);
  if (record_index < 0 || size_t(record_index) >= m_movies.size()) return;
  m_view.PlayMovie(
      ChoosePlay(m_movies[size_t(record_index)], m_view.ListGetText(sel), m_movieFolder));
}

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
  const StringId compression = record.compression == Compression::kLzma ? kIdsLzmaCompressed
                               : record.compressed != 0                 ? kIdsYes
                                                                        : kIdsNo;
  m_view.SetControlText(Control::kCompressionValue, LoadTranslatedString(compression));
  const std::u16string frame =
      Number(TwipsToPixels(record.x_max)) + u"x" + Number(TwipsToPixels(record.y_max));
  m_view.SetControlText(Control::kFrameSizeValue, frame);
  m_view.SetControlText(Control::kFrameRateValue, Number(record.frame_rate));
  m_view.SetControlText(Control::kFrameCountValue, Number(record.frame_count));
  // The layout's name as the command line's listing gives it, in every language.
  m_view.SetControlText(Control::kLayoutValue, Utf8ToUtf16(MovieLayoutName(record.layout)));
}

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
  size_t attempted = 0;
  if (!CopyCheckedMovies(not_written, attempted)) return;
  if (attempted == 0) {
    m_view.ShowMessage(LoadTranslatedString(kIdsNothingExtracted), MessageButtons::kOk,
                       MessageIcon::kWarning);
    return;
  }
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

bool CQuilletDlg::CopyCheckedMovies(std::vector<std::u16string>& not_written, size_t& attempted) {
  FileSystem& files = m_view.Files();
  const bool exact = m_view.GetControlCheck(Control::kExactCopies);
  const std::string& base = m_baseName;
  for (int i = 0; i < m_view.ListCount(); ++i) {
    if (!m_view.ListGetCheck(i)) continue;
    const int record = m_view.ListGetItemData(i);
    if (record < 0 || static_cast<size_t>(record) >= m_movies.size()) continue;
    const auto folder = OutputFolder();
    if (folder.empty()) return false;
    if (!files.IsDirectory(folder) && !PrepareOutputFolder(folder)) return false;
    ++attempted;
    // The movie's own label names the file, whatever the item says beside it.
    const std::filesystem::path name = PathFromUtf8(MovieLabel(base, static_cast<size_t>(record)));
    const std::u16string label = PathToEditableText(name);
    const embed_headinf& movie = m_movies[record];
    try {
      const auto target = folder / name;
      const auto& source = exact ? ExactCopyPath(movie) : movie.temp_path;
      if (files.CopyFileNoOverwrite(source, target) == CopyOutcome::kTargetExists) {
        not_written.push_back(label + u": " + LoadTranslatedString(kIdsTargetExists));
      }
    } catch (const FileError& error) {
      not_written.push_back(label + u": " + TranslatedFileErrorText(error));
    }
  }
  return true;
}

std::filesystem::path CQuilletDlg::OutputFolder() {
  const std::u16string typed = m_view.GetControlText(Control::kOutputFolder);
  auto folder =
      ResolveTypedFolder(PathFromText(typed), HomeFolder(), m_strCurrentFile.parent_path());
  if (folder.empty()) {
    m_view.ShowMessage(FormatText(LoadTranslatedString(kIdsFolderNotPlaced), {typed}),
                       MessageButtons::kOk, MessageIcon::kError);
  }
  return folder;
}

bool CQuilletDlg::PrepareOutputFolder(const std::filesystem::path& folder) {
  if (OutputFolderExists(folder)) return true;
  const std::u16string question =
      FormatText(LoadTranslatedString(kIdsCreateFolderQuestion), {PathToEditableText(folder)});
  if (m_view.ShowMessage(question, MessageButtons::kYesNo, MessageIcon::kQuestion) !=
      MessageAnswer::kYes) {
    return false;
  }
  const std::error_code error = m_view.Files().CreateFolder(folder);
  if (!error) return true;
  m_view.ShowMessage(
      FormatText(LoadTranslatedString(kIdsCannotCreateFolder), {ErrorReasonText(error.value())}),
      MessageButtons::kOk, MessageIcon::kError);
  return false;
}

void CQuilletDlg::OnExactCopiesToggled() {
  const bool exact = m_view.GetControlCheck(Control::kExactCopies);
  // A choice that cannot be saved still holds for this window.
  if (m_settings) m_settings->SetString(kExtractSection, kExactCopiesValue, exact ? u"1" : u"0");
}

void CQuilletDlg::OnBrowse() {
  const std::u16string typed = m_view.GetControlText(Control::kOutputFolder);
  const auto current =
      ResolveTypedFolder(PathFromText(typed), HomeFolder(), m_strCurrentFile.parent_path());
  if (const auto folder = m_view.ChooseFolder(current)) {
    m_view.SetControlText(Control::kOutputFolder, PathToEditableText(*folder));
  }
}

void CQuilletDlg::OnAbout() {
  m_view.ShowAbout();
}

bool CQuilletDlg::OnClose() {
  if (m_busy) {
    // The scan stops at its next candidate; the window ends when it has.
    m_closing = true;
    if (m_job) m_job->cancel = true;
    return false;
  }
  ClearListItems();
  m_movies.clear();
  return true;
}

}  // namespace pellucid

namespace pellucid {

std::vector<std::u16string> CQuilletDlg::LanguageNames() const {
  std::vector<std::u16string> names{std::u16string(kBuiltInLanguageName)};
  for (const LangInfo& info : GetLangCatalog().languages()) {
    // That name stands for the built-in texts, offered first.
    if (!EqualsIgnoringAsciiCase(info.langName, kBuiltInLanguageSetting)) {
      names.push_back(info.langName);
    }
  }
  return names;
}

void CQuilletDlg::OfferLanguages() {
  const std::vector<std::u16string> names = LanguageNames();
  const std::u16string& chosen = GetLangCatalog().ChosenName();
  int current = 0;
  for (size_t i = 1; i < names.size() && !chosen.empty(); ++i) {
    if (EqualsIgnoringAsciiCase(names[i], chosen)) current = static_cast<int>(i);
  }
  m_view.SetLanguageChoices(names, current);
}

void CQuilletDlg::OnLanguageChosen(int index) {
  if (m_busy) return;
  const std::vector<std::u16string> names = LanguageNames();
  if (index < 0 || static_cast<size_t>(index) >= names.size()) return;
  const std::u16string name = index == 0 ? std::u16string(kBuiltInLanguageSetting) : names[index];
  // A choice that cannot be saved is not in force either: the catalogue
  // reads it from the settings.
  if (!m_settings || !m_settings->SetString(u"", kLangNameValue, name)) return;
  const CLangCatalog& catalog = ReloadLangCatalog();
  RefreshTexts();
  if (const auto& error = catalog.LanguageLoadError()) {
    m_view.ShowMessage(TranslatedFileErrorText(*error), MessageButtons::kOk, MessageIcon::kWarning);
  }
}

void CQuilletDlg::RefreshTexts() {
  m_view.UseLanguage(GetLangCatalog().LocaleName(), TranslateText(builtin::kApplicationName));
  m_view.AddAboutCommand(LoadTranslatedString(kIdsAbout));
  m_view.TranslateWindowTexts();
  m_view.PreviewSetFailureText(LoadTranslatedString(kIdsMovieCannotPlay));
  OfferLanguages();
  for (int i = 0; i < m_view.ListCount(); ++i) {
    const int record = m_view.ListGetItemData(i);
    if (record >= 0 && static_cast<size_t>(record) < m_movies.size()) {
      m_view.ListSetText(i, ItemText(static_cast<size_t>(record)));
    }
  }
  const int sel = m_view.ListGetCurSel();
  const int record = sel >= 0 ? m_view.ListGetItemData(sel) : -1;
  if (record >= 0 && static_cast<size_t>(record) < m_movies.size()) {
    ShowFacts(m_movies[record]);
  } else {
    ShowUnknownFacts();
  }
}

}  // namespace pellucid
