#include "app/win32/win32_app.h"

#include "app/win32/browser_movie_player.h"
#include "app/win32/quillet_dialog.h"
#include "lang/builtin_texts.h"
#include "core/projector_import.h"
#include "lang/error_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"

namespace pellucid::win32 {

Win32App::Win32App() : player_(MakeBrowserMoviePlayer()) {}

Win32App::~Win32App() {
  SetMessageBoxes(nullptr);
  FreeLangCatalog();
}

int Win32App::Run(std::span<const std::string> arguments) {
  return RunStartup(arguments, *this);
}

void Win32App::FixSettingsAndName() {
  settings_location_ = ProgramSettingsLocation();
  SetLangCatalogSource(LangCatalogSource::ForRunningProgram(settings_location_));
  boxes_ = std::make_unique<Win32MessageBoxes>(TranslateText(builtin::kApplicationName));
  SetMessageBoxes(boxes_.get());
}

void Win32App::ShowError(std::u16string_view text) {
  boxes_->Show(text, MessageButtons::kOk, MessageIcon::kError);
}

bool Win32App::PlayMainMovie(const std::filesystem::path& projector) {
  // Nothing can cancel the read here: what would wait is left to the
  // window's import, which says why it cannot read it.
  if (!ReadsWithoutWaiting(projector)) return false;
  // The result owns the movies' temporary files while the movie plays.
  const ImportResult result = ImportProjector(projector, ImportOptions{});
  const std::optional<PlayChoice> choice = ChooseMainMovie(projector, result);
  if (!choice || !player_->PlayInBrowser(*choice)) return false;
  // The browser gets the movie only while this program serves it: a box
  // says so, and closing it ends the program.
  boxes_->Show(FormatText(LoadTranslatedString(kIdsPlayingInBrowser), {choice->label}),
               MessageButtons::kOk, MessageIcon::kInformation);
  return true;
}

void Win32App::RunMainWindow(const std::filesystem::path& startup) {
  // A chosen language that could not be read is said once; the built-in
  // texts stand in for it.
  if (const auto& error = GetLangCatalog().LanguageLoadError()) {
    boxes_->Show(TranslatedFileErrorText(*error), MessageButtons::kOk, MessageIcon::kWarning);
  }
  QuilletDialog window(*player_);
  window.SetInitialFile(startup);
  window.SetSettings(SettingsStore(settings_location_));
  if (!window.Create()) return;
  boxes_->SetOwner(window.window());
  window.Run();
  boxes_->SetOwner(nullptr);
}

}  // namespace pellucid::win32
