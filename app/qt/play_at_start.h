// `pellucid --play FILE`: the projector's main movie in a play window, as
// the projector itself would start, without the main window.
#pragma once

#include <filesystem>

enum class PlayOutcome { kPlayed, kNoMovie, kNoPlayer };

// Imports `projector` and plays its main movie (the one its trailer names,
// else the first) until the window is closed: kPlayed. Nothing is shown
// when the file holds no movie or no player can run here; the main window
// takes over, and its import of the file says what it found.
PlayOutcome PlayMainMovie(const std::filesystem::path& projector);
