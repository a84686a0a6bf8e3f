// Which file names the open dialog offers as projectors: a Windows projector
// is named "*.exe", a Linux one usually has no extension at all, a Mac one is
// a bundle folder "*.app", which travels as a "*.zip".
#pragma once

#include <string_view>

namespace pellucid {

// True for "game.exe", "game.zip" and "game.app" (in any case) and for a
// name without an extension ("game", ".game"); false for any other
// extension ("game.swf", "game.").
bool LooksLikeProjectorName(std::u16string_view name);

}  // namespace pellucid
