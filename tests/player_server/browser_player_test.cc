// Play through a fake browser that fetches the page's address as the real
// one would.
#include "app/player_server/browser_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/shell_open.h"
#include "tests/player_server/http_exchange.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::player_server {
namespace {

namespace fs = std::filesystem;

// Runs BrowserPlayer with a callback in the place of the browser: Play hands it the page's
// address, and the tests fetch from that address to see what is served and for how long. The
// fixture writes a player folder and a movie before each test. The callback copies the address
// into a string declared outside the player, so it can still be tried after the player has stopped
// or gone.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class BrowserPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist first, since opening an output stream does not create it.
    fs::create_directories(player_);
    WriteFile(player_ / "ruffle.js", "// the player\n");
    WriteFile(movie_, movie_bytes_);
  }

  // Must stay the first member: members are initialized in the order of declaration, and both
  // paths below are built from it.
  testing::ScopedTempDir temp_;
  fs::path player_ = temp_.path() / "player";
  fs::path movie_ = temp_.path() / "movie.swf";
  // The explicit length 7 keeps the NUL and what follows it; without it the string would end after
  // 4 bytes.
  std::string movie_bytes_ = std::string("FWS\x0a\0\x01\xff", 7);
};

TEST_F(BrowserPlayerTest, TheOpenedPageServesTheMovieUntilStopped) {
  std::string opened;
  Reply movie;
  BrowserPlayer player([&](std::string_view url) {
    opened = url;
    // Fetching inside the callback requires the server to answer while Play is still waiting for
    // the opener to return.
    movie = Fetch(opened + "movie.swf");
    return true;
  });
  ASSERT_EQ(player.Play(player_, movie_), PlayOutcome::kPlayed);
  EXPECT_TRUE(IsWebAddress(opened)) << opened;
  EXPECT_EQ(movie.status, 200);
  EXPECT_TRUE(movie.body == movie_bytes_);
  EXPECT_EQ(Fetch(opened).status, 200);  // still served after the opener returned
  player.Stop();
  EXPECT_FALSE(player.IsServing());
  // Not even a connection is accepted, which is more than an error reply for the page.
  EXPECT_FALSE(Fetch(opened).connected);
}

TEST_F(BrowserPlayerTest, PlayingAgainServesOnlyTheNewMovie) {
  const fs::path second = temp_.path() / "second.swf";
  WriteFile(second, "FWS second");
  std::string opened;
  BrowserPlayer player([&](std::string_view url) {
    opened = url;
    return true;
  });
  ASSERT_EQ(player.Play(player_, movie_), PlayOutcome::kPlayed);
  // Copied now because the second Play overwrites the captured address.
  const std::string first = opened;
  ASSERT_EQ(player.Play(player_, second), PlayOutcome::kPlayed);
  // Either a failed connection or an error status will do for the old address. The new movie is
  // fetched as "movie.swf" although its file is second.swf, so the served name does not follow the
  // file's.
  EXPECT_FALSE(Fetch(first + "movie.swf").status == 200);
  EXPECT_EQ(Fetch(opened + "movie.swf").body, "FWS second");
}

TEST_F(BrowserPlayerTest, TheServerEndsWithThePlayer) {
  std::string opened;
  {
    // The inner block destroys the player without a call to Stop, so its destructor has to end the
    // server.
    BrowserPlayer player([&](std::string_view url) {
      opened = url;
      return true;
    });
    ASSERT_EQ(player.Play(player_, movie_), PlayOutcome::kPlayed);
  }
  EXPECT_FALSE(Fetch(opened).connected);
}

TEST_F(BrowserPlayerTest, FailuresLeaveNothingServed) {
  const fs::path empty = temp_.path() / "empty";
  fs::create_directories(empty);
  struct Failure {
    std::string what;
    fs::path player_folder;
    bool opens;
    PlayOutcome outcome;
  };
  // The movie is valid in every case, so each failure comes from the folder or the opener alone.
  const Failure cases[] = {
      {"a player folder without the player", empty, true, PlayOutcome::kNoPlayerFiles},
      {"no player folder", temp_.path() / "missing", true, PlayOutcome::kNoPlayerFiles},
      {"a browser that does not open", player_, false, PlayOutcome::kBrowserFailed},
  };
  for (const Failure& failure : cases) {
    int asked = 0;
    BrowserPlayer player([&](std::string_view) {
      ++asked;
      return failure.opens;
    });
    EXPECT_EQ(player.Play(failure.player_folder, movie_), failure.outcome) << failure.what;
    // A missing player must be noticed before the browser is asked, so the count is 1 only where
    // the opener itself fails.
    EXPECT_EQ(asked, failure.outcome == PlayOutcome::kBrowserFailed ? 1 : 0) << failure.what;
    EXPECT_FALSE(player.IsServing()) << failure.what;
  }
}

}  // namespace
}  // namespace pellucid::player_server
