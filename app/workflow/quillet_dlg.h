// CQuilletDlg: the main window's workflow. Every user action of the main
// window arrives here as a handler (import by button, drop or command line,
// selection change, extraction, folder button, About, closing); the handlers
// drive the window through QuilletView and own the movie list of the current
// input, whose temporary movie files live as long as their records.
//
// Imports run off the user-interface thread (QuilletView::RunInBackground)
// and every way in (button, drop, start-up) uses the same import: a
// RAR-packaged projector is unpacked first and scanned as a plain one when
// that yields nothing; every way selects the first movie found and plays it.
// While an import runs the window is busy, shows how far it is and starts no
// other work; a close asked for meanwhile cancels it and ends the window as
// soon as the scan has stopped.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/workflow/quillet_view.h"
#include "core/movie_list.h"
#include "platform/settings_store.h"

namespace pellucid {

class FileError;
struct BudgetStop;
struct ImportNote;
struct ImportProgress;

class CQuilletDlg {
 public:
  explicit CQuilletDlg(QuilletView& view);
  // Deletes the temporary movie files, however the window ended.
  ~CQuilletDlg();
  CQuilletDlg(const CQuilletDlg&) = delete;
  CQuilletDlg& operator=(const CQuilletDlg&) = delete;

  // The file to load at start-up (from the command line), or empty.
  void SetInitialFile(std::filesystem::path path);
  // Where the window's own choices are remembered (the exact-copies box);
  // without one they last as long as the window.
  void SetSettings(SettingsStore settings);

  // Runs a handler; a file error escaping it is reported with the stop icon
  // and the window goes on.
  void Dispatch(const std::function<void()>& handler);

  void OnInitDialog();
  void OnImport();
  // Loads the first of the dropped files.
  void OnDropFiles(const std::vector<std::filesystem::path>& paths);
  void OnExtract();
  void OnBrowse();
  void OnMovieSelChange();
  // The play button, or a double-click on a movie: the selected movie in a
  // play window.
  void OnPlay();
  // The exact-copies box was ticked or cleared: the choice is remembered.
  void OnExactCopiesToggled();
  void OnAbout();
  // The user chose language `index` of those offered (0: the built-in
  // texts): the choice is saved and the window speaks it at once.
  void OnLanguageChosen(int index);
  // The close box, Esc and the window manager all come here: the movie list
  // is cleared, deleting the temporary files. False while an import runs:
  // the window then ends (QuilletView::EndWindow) as soon as it has finished.
  bool OnClose();

  bool busy() const { return m_busy; }
  const MovieList& movies() const { return m_movies; }
  const std::filesystem::path& current_file() const { return m_strCurrentFile; }

 private:
  struct ImportJob;

  // Every way in (button, drop, start-up) comes here: a file that is not
  // there is named in a message, any other is imported.
  void OpenInput(const std::filesystem::path& path);
  void LoadInputFile(const std::filesystem::path& path);
  void FinishLoad(ImportJob& job);
  void ShowFirstMovieOrNothing(const std::filesystem::path& path);
  void ShowProgress(const ImportProgress& progress);
  void ShowUnknownFacts();
  // The languages offered: the built-in texts, then the catalogue's.
  std::vector<std::u16string> LanguageNames() const;
  void OfferLanguages();
  // Every text the workflow has put into the window, in the language now
  // in force.
  void RefreshTexts();
  std::u16string ItemText(size_t record) const;
  std::filesystem::path LastProjectorFolder() const;
  // The output folder as typed, made absolute; empty (after saying why)
  // when it cannot be.
  std::filesystem::path OutputFolder();
  void ListMovies(const std::filesystem::path& path);
  void ClearListItems();
  void ShowFileError(const FileError& error);
  void ShowBudgetStop(const BudgetStop& stop);
  void ShowMemberNotes(const std::vector<ImportNote>& notes);
  // Asks before creating a missing output folder and says why when that
  // fails. False when the folder is not there to write into.
  bool PrepareOutputFolder(const std::filesystem::path& folder);
  void ShowFacts(const embed_headinf& record);
  void ShowPreview(const embed_headinf& record);
  // Copies the checked movies; the labels of those not written, each with
  // the reason. False when the output folder is not there to write into.
  bool CopyCheckedMovies(std::vector<std::u16string>& not_written, size_t& attempted);

  QuilletView& m_view;
  MovieList m_movies;
  std::filesystem::path m_strCurrentFile;
  // What the current input's movies are labelled after, and where their
  // side files lie (a bundle's Contents/Resources, else the input's folder).
  std::string m_baseName;
  std::filesystem::path m_movieFolder;
  std::filesystem::path m_strInitialFile;
  std::optional<SettingsStore> m_settings;
  std::shared_ptr<ImportJob> m_job;  // the import running, if any
  bool m_busy = false;
  bool m_closing = false;
};

}  // namespace pellucid
