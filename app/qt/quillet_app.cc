/*
 * Carries out the start-up steps that RunStartup calls back through StartupSteps.
 * FixSettingsAndName has to run before ShowError and RunMainWindow, which use boxes_ without a
 * null check, and RunMainWindow hands the settings location found there to the window.
 */
#include "app/qt/quillet_app.h"

#include <QApplication>

#include "app/qt/play_at_start.h"
#include "app/qt/qt_message_boxes.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_translation.h"
#include "app/qt/quillet_window.h"
#include "app/qt/shockwave_flash.h"
#include "lang/builtin_texts.h"
#include "lang/error_texts.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"

CQuilletApp::CQuilletApp() = default;

CQuilletApp::~CQuilletApp() {
  // Unregistered first: boxes_ is destroyed after this body, and the global pointer would outlive
  // it.
  pellucid::SetMessageBoxes(nullptr);
  pellucid::FreeLangCatalog();
}

int CQuilletApp::InitInstance(const std::vector<std::string>& arguments) {
  return pellucid::RunStartup(arguments, *this);
}

void CQuilletApp::StartPreview() {
  preview_ = MakeShockwaveflash1();
}

void CQuilletApp::FixSettingsAndName() {
  settings_location_ = pellucid::ProgramSettingsLocation();
  pellucid::SetLangCatalogSource(
      pellucid::LangCatalogSource::ForRunningProgram(settings_location_));
  // Needs the catalogue source set just above, since this text is looked up in the chosen
  // language.
  const QString name = FromUtf16(pellucid::TranslateText(pellucid::builtin::kApplicationName));
  // No application display name: the toolkit would append it to every
  // window's caption, and the main window's caption is its own.
  UseToolkitTranslation(FromUtf16(pellucid::GetLangCatalog().LocaleName()));
  boxes_ = std::make_unique<QtMessageBoxes>(name);
  pellucid::SetMessageBoxes(boxes_.get());
}

void CQuilletApp::ShowError(std::u16string_view text) {
  boxes_->Show(text, pellucid::MessageButtons::kOk, pellucid::MessageIcon::kError);
}

bool CQuilletApp::PlayMainMovie(const std::filesystem::path& projector) {
  // The leading :: selects the free function; without it the method would call itself.
  return ::PlayMainMovie(projector) == PlayOutcome::kPlayed;
}

void CQuilletApp::RunMainWindow(const std::filesystem::path& startup) {
  // Takes over the preview StartPreview made, or makes one now if that step did not run.
  QuilletWindow window(preview_ ? std::move(preview_) : MakeShockwaveflash1());
  boxes_->SetOwner(&window);
  // A chosen language that could not be read is said once; the built-in
  // texts stand in for it.
  if (const auto& error = pellucid::GetLangCatalog().LanguageLoadError()) {
    boxes_->Show(pellucid::TranslatedFileErrorText(*error), pellucid::MessageButtons::kOk,
                 pellucid::MessageIcon::kWarning);
  }
  // File and settings go in before exec(), which shows the window and so starts the workflow.
  window.SetInitialFile(startup);
  window.SetSettings(pellucid::SettingsStore(settings_location_));
  window.exec();
}
