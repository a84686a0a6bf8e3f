/*
 * A kNoPreviewSwitch argument turns the preview off whatever the settings say; without it, only a
 * setting of "0" does.
 */
#include "app/preview_choice.h"

#include <algorithm>

namespace pellucid {

bool PreviewWanted(std::span<const std::string> arguments, const SettingsStore& settings) {
  if (std::find(arguments.begin(), arguments.end(), kNoPreviewSwitch) != arguments.end()) {
    return false;
  }
  return settings.GetString(u"Preview", u"Enabled", u"1") != u"0";
}

}  // namespace pellucid
