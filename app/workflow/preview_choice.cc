/*
 * Lets the switch overrule the settings, where only an exact "0" turns the preview off; "false"
 * leaves it on.
 */
#include "app/workflow/preview_choice.h"

#include "app/workflow/command_line.h"

namespace pellucid {

bool PreviewWanted(std::span<const std::string> arguments, const SettingsStore& settings) {
  if (HasSwitch(arguments, kNoPreviewSwitch)) return false;
  return settings.GetString(u"Preview", u"Enabled", u"1") != u"0";
}

}  // namespace pellucid
