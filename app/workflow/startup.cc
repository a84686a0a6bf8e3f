#include "app/workflow/startup.h"

#include <cstdio>
#include <system_error>

#include "app/workflow/command_line.h"
#include "lang/builtin_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/sibling_profile.h"
#include "platform/terminal.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr std::u16string_view kCompanyKey = u"Ardentis";
constexpr int kUsageExitCode = 2;

// As command-line programs do; started from a desktop, nobody reads the
// error output, so a box says it too.
int RefuseUnknownSwitch(const std::string& unknown, StartupSteps& steps) {
  std::fprintf(stderr, "pellucid: unknown option '%s'\n%s\n", unknown.c_str(), kUsageLine);
  if (!StandardErrorIsTerminal()) {
    steps.ShowError(FormatText(LoadTranslatedString(kIdsUnknownSwitch),
                               {Utf8ToUtf16(unknown), Utf8ToUtf16(kUsageLine)}));
  }
  return kUsageExitCode;
}

// A path relative to the shell's folder would propose a relative output
// folder, which cannot be checked; the program works with absolute ones.
std::filesystem::path AbsoluteStartupPath(std::span<const std::string> arguments) {
  std::filesystem::path startup = StartupPathFromArguments(arguments);
  std::error_code ignored;
  if (!startup.empty()) startup = std::filesystem::absolute(startup, ignored).lexically_normal();
  return startup;
}

}  // namespace

SettingsLocation ProgramSettingsLocation() {
  return {std::u16string(kCompanyKey), GetSiblingProfileName()};
}

bool PlayRequested(std::span<const std::string> arguments) {
  return HasSwitch(arguments, kPlaySwitch);
}

int RunStartup(std::span<const std::string> arguments, StartupSteps& steps) {
  const std::string unknown = UnknownSwitch(arguments);
  const bool play = PlayRequested(arguments);
  // Played directly or refused, the program shows no preview.
  if (!play && unknown.empty()) steps.StartPreview();
  steps.FixSettingsAndName();
  if (!unknown.empty()) return RefuseUnknownSwitch(unknown, steps);
  const std::filesystem::path startup = AbsoluteStartupPath(arguments);
  // Played directly, the main window shows only when nothing played; its
  // import of the file then says why, as for any other way in.
  if (play && !startup.empty() && steps.PlayMainMovie(startup)) return 0;
  steps.RunMainWindow(startup);
  return 0;
}

}  // namespace pellucid
