// How the Windows front end plays a movie: it has no web engine of its own,
// so the movie plays in the user's browser, or, where a program is
// associated with movies, in that program.
#pragma once

#include <filesystem>

#include "app/workflow/play_choice.h"

namespace pellucid::win32 {

class MoviePlayer {
 public:
  virtual ~MoviePlayer() = default;
  // Plays the chosen movie in the user's browser; false when it could not.
  virtual bool PlayInBrowser(const PlayChoice& choice) = 0;
  virtual bool HasAssociatedProgram() = 0;
  // Opens `movie` with the program associated with movies; false when none
  // took it.
  virtual bool OpenWithAssociatedProgram(const std::filesystem::path& movie) = 0;
};

}  // namespace pellucid::win32
