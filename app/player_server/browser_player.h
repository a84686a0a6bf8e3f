// Play for a desktop program without a web view of its own: the movie is
// served on the loopback (PlayerServer) and its page opened in the user's
// browser. One movie at a time; the server lives until Stop, the next Play
// or the player's end.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "app/player_server/player_server.h"

namespace pellucid::player_server {

enum class PlayOutcome {
  kPlayed,         // the page is open in the browser
  kNoPlayerFiles,  // the player folder has no ruffle.js
  kServerFailed,   // no socket or no secret token could be had
  kBrowserFailed,  // the browser could not be opened; nothing is served
};

// Opens a page's address; false when it could not.
using PageOpener = std::function<bool(std::string_view url)>;

class BrowserPlayer {
 public:
  // `open_page` defaults to the user's default browser (OpenInBrowser).
  BrowserPlayer();
  explicit BrowserPlayer(PageOpener open_page);
  // The server's threads are joined: nothing is served past the player.
  ~BrowserPlayer() = default;
  BrowserPlayer(const BrowserPlayer&) = delete;
  BrowserPlayer& operator=(const BrowserPlayer&) = delete;

  // Serves `movie` with the player's files from `player_folder`, in place
  // of any movie served before, and opens its page.
  PlayOutcome Play(const std::filesystem::path& player_folder,
                   const std::filesystem::path& movie);
  // Ends serving; the browser's page stops getting answers.
  void Stop() { server_.Stop(); }
  bool IsServing() const { return server_.IsRunning(); }

 private:
  PageOpener open_page_;
  PlayerServer server_;
};

// The running program's "player" folder: beside the program, or in
// ../share/pellucid/ (FindDataRoot).
std::filesystem::path PlayerFolderBesideProgram();

}  // namespace pellucid::player_server
