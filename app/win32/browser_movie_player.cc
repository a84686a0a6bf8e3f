#include "app/win32/browser_movie_player.h"

namespace pellucid::win32 {
namespace {

class BrowserMoviePlayer final : public MoviePlayer {
 public:
  bool PlayInBrowser(const PlayChoice&) override { return false; }
  bool HasAssociatedProgram() override { return false; }
  bool OpenWithAssociatedProgram(const std::filesystem::path&) override { return false; }
};

}  // namespace

std::unique_ptr<MoviePlayer> MakeBrowserMoviePlayer() {
  return std::make_unique<BrowserMoviePlayer>();
}

}  // namespace pellucid::win32
