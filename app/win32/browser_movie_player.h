// The movie player of the Windows front end: the user's browser, fed by
// the loopback player server, or the program associated with movies.
#pragma once

#include <memory>

#include "app/win32/movie_player.h"

namespace pellucid::win32 {

// The player the program uses; its server ends when it goes.
std::unique_ptr<MoviePlayer> MakeBrowserMoviePlayer();

}  // namespace pellucid::win32
