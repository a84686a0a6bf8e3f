/*
 * Adapts the browser player and the shell's file associations to the MoviePlayer interface,
 * reducing each outcome to true or false.
 */
#include "app/win32/browser_movie_player.h"

#include "app/player_server/browser_player.h"
#include "platform/shell_open.h"

namespace pellucid::win32 {
namespace {

class BrowserMoviePlayer final : public MoviePlayer {
 public:
  bool PlayInBrowser(const PlayChoice& choice) override {
    return browser_.Play(player_server::PlayerFolderBesideProgram(), choice.movie) ==
           player_server::PlayOutcome::kPlayed;
  }
  // The qualification is needed: inside the class the bare name finds this member, which hides the
  // free function.
  bool HasAssociatedProgram() override { return pellucid::HasAssociatedProgram(u".swf"); }
  bool OpenWithAssociatedProgram(const std::filesystem::path& movie) override {
    // The movie's temporary copy: a data file this program wrote.
    return pellucid::OpenWithAssociatedProgram(movie);
  }

 private:
  player_server::BrowserPlayer browser_;
};

}  // namespace

std::unique_ptr<MoviePlayer> MakeBrowserMoviePlayer() {
  return std::make_unique<BrowserMoviePlayer>();
}

}  // namespace pellucid::win32
