#include "app/quillet_app.h"

#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/play_at_start.h"
#include "app/qt_message_boxes.h"
#include "app/qt_text.h"
#include "app/qt_translation.h"
#include "app/quillet_window.h"
#include "app/shockwave_flash.h"
#include "lang/builtin_texts.h"
#include "lang/format_text.h"
#include "lang/error_texts.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/sibling_profile.h"
#include "platform/terminal.h"
#include "platform/utf.h"

namespace {

constexpr std::u16string_view kCompanyKey = u"Ardentis";

}  // namespace

pellucid::SettingsLocation ProgramSettingsLocation() {
  return {std::u16string(kCompanyKey), pellucid::GetSiblingProfileName()};
}

CQuilletApp::CQuilletApp() = default;

CQuilletApp::~CQuilletApp() {
  pellucid::SetMessageBoxes(nullptr);
  pellucid::FreeLangCatalog();
}

void CQuilletApp::FixSettingsAndName() {
  settings_location_ = ProgramSettingsLocation();
  pellucid::SetLangCatalogSource(
      pellucid::LangCatalogSource::ForRunningProgram(settings_location_));
  const QString name = FromUtf16(pellucid::TranslateText(pellucid::builtin::kApplicationName));
  // No application display name: the toolkit would append it to every
  // window's caption, and the main window's caption is its own.
  UseToolkitTranslation(FromUtf16(pellucid::GetLangCatalog().LocaleName()));
  boxes_ = std::make_unique<QtMessageBoxes>(name);
  pellucid::SetMessageBoxes(boxes_.get());
}

int CQuilletApp::InitInstance(const std::vector<std::string>& arguments) {
  // The preview's player takes seconds to start (a browser engine, then the
  // player's WebAssembly code); it starts first, so it runs while the rest
  // of the program and the window are made.
  std::unique_ptr<CShockwaveflash1> preview;
  const std::string unknown = pellucid::UnknownSwitch(arguments);
  if (!PlayRequested(arguments) && unknown.empty()) preview = MakeShockwaveflash1();
  FixSettingsAndName();
  if (!unknown.empty()) {
    // As command-line programs do; started from a desktop, nobody reads
    // the error output, so a box says it too.
    std::fprintf(stderr, "pellucid: unknown option '%s'\n%s\n", unknown.c_str(),
                 pellucid::kUsageLine);
    if (!pellucid::StandardErrorIsTerminal()) {
      boxes_->Show(pellucid::FormatText(pellucid::LoadTranslatedString(pellucid::kIdsUnknownSwitch),
                                        {pellucid::Utf8ToUtf16(unknown),
                                         pellucid::Utf8ToUtf16(pellucid::kUsageLine)}),
                   pellucid::MessageButtons::kOk, pellucid::MessageIcon::kError);
    }
    return 2;
  }
  std::filesystem::path startup = pellucid::StartupPathFromArguments(arguments);
  // A path relative to the shell's folder would propose a relative output
  // folder, which cannot be checked; the program works with absolute ones.
  std::error_code ignored;
  if (!startup.empty()) startup = std::filesystem::absolute(startup, ignored).lexically_normal();
  // Played directly, the main window shows only when there is no movie; its
  // import of the file then says why, as for any other way in.
  if (PlayRequested(arguments) && !startup.empty() &&
      PlayMainMovie(startup) == PlayOutcome::kPlayed) {
    return 0;
  }
  QuilletWindow window(preview ? std::move(preview) : MakeShockwaveflash1());
  boxes_->SetOwner(&window);
  // A chosen language that could not be read is said once; the built-in
  // texts stand in for it.
  if (const auto& error = pellucid::GetLangCatalog().LanguageLoadError()) {
    boxes_->Show(pellucid::TranslatedFileErrorText(*error), pellucid::MessageButtons::kOk,
                 pellucid::MessageIcon::kWarning);
  }
  window.SetInitialFile(startup);
  window.SetSettings(pellucid::SettingsStore(settings_location_));
  window.exec();
  return 0;
}
