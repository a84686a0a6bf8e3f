// Whether the desktop program starts its movie preview. The preview runs the
// movies in a browser engine; a user who does not want that (as root the
// engine's sandbox cannot run) starts the program with --no-preview, or sets
// Enabled=0 in the [Preview] section of the settings, and gets a white
// preview area.
#pragma once

#include <span>
#include <string>

#include "platform/settings_store.h"

namespace pellucid {

inline constexpr char kNoPreviewSwitch[] = "--no-preview";

// `arguments` without the program's own name.
bool PreviewWanted(std::span<const std::string> arguments, const SettingsStore& settings);

}  // namespace pellucid
