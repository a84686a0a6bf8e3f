#include "app/player_server/browser_player.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/program_data.h"
#include "platform/shell_open.h"

namespace pellucid::player_server {

BrowserPlayer::BrowserPlayer() : BrowserPlayer(OpenInBrowser) {}

BrowserPlayer::BrowserPlayer(PageOpener open_page) : open_page_(std::move(open_page)) {}

PlayOutcome BrowserPlayer::Play(const std::filesystem::path& player_folder,
                                const std::filesystem::path& movie) {
  server_.Stop();
  // Checked here, not by the server: a page without its player would load
  // in the browser and stay blank, with nothing to tell why.
  std::error_code error;
  if (!std::filesystem::is_regular_file(player_folder / "ruffle.js", error))
    return PlayOutcome::kNoPlayerFiles;
  const std::optional<std::string> url = server_.Start(player_folder, movie);
  if (!url) return PlayOutcome::kServerFailed;
  if (!open_page_(*url)) {
    // No page will ask for anything.
    server_.Stop();
    return PlayOutcome::kBrowserFailed;
  }
  return PlayOutcome::kPlayed;
}

std::filesystem::path PlayerFolderBesideProgram() { return FindDataRoot("player") / "player"; }

}  // namespace pellucid::player_server
