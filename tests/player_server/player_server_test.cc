// The server over real loopback connections, as a browser meets it.
#include "app/player_server/player_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "app/player_server/http_request.h"
#include "app/player_server/http_response.h"
#include "app/player_server/player_page.h"
#include "platform/loopback_socket.h"
#include "tests/player_server/http_exchange.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::player_server {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// server can read it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes of every value, in a size that takes several chunks to send.
std::string BinaryMovie() {
  // i * 7 runs through all 256 byte values in a stretch of 256, and i >> 8 shifts the next stretch
  // by one: i = 0 gives 0, i = 256 gives 1. The pattern repeats only after 65536 bytes, so a lost
  // or swapped chunk of, say, 4096 bytes shows in a comparison.
  std::string bytes = "FWS\x08";
  for (size_t i = 0; bytes.size() < 300000; ++i) bytes += char(i * 7 + (i >> 8));
  return bytes;
}

// Gives each test a running server of its own over fresh folders, with the port and token taken
// from the address Start returned. Get and Below build requests from these two, and Exchange sends
// each on a new connection.
class PlayerServerTest : public ::testing::Test {
 protected:
  // Besides the files to be served, this lays out ones that must not be: a hidden file, one in a
  // subfolder, a movie beside the served one, and folder.js, a directory whose name passes as a
  // file's.
  void SetUp() override {
    fs::create_directories(player_ / "sub");
    fs::create_directories(player_ / "folder.js");
    fs::create_directories(movies_);
    WriteFile(player_ / "ruffle.js", "// the player\n");
    WriteFile(player_ / "core.wasm", std::string("\0asm\x01\0\0\0", 8));
    WriteFile(player_ / ".hidden.js", "hidden");
    WriteFile(player_ / "sub" / "inner.js", "inner");
    WriteFile(movies_ / "movie.swf", movie_bytes_);
    WriteFile(movies_ / "beside.swf", "FWS beside");
    const std::optional<std::string> url = server_.Start(player_, movies_ / "movie.swf");
    // A fatal failure in SetUp keeps the test body from running with port 0 and no token.
    ASSERT_TRUE(url);
    // parts points into *url, so url has to outlive the reads below.
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(*url, parts,
                                 std::regex(R"(http://127\.0\.0\.1:(\d+)/([0-9a-f]{32})/)")))
        << *url;
    port_ = uint16_t(std::stoi(parts[1]));
    token_ = parts[2];
  }

  // The path goes out as given, so dot segments and percent escapes reach the server unchanged.
  // Host names the fixture's port, so the same request sent to another server is refused with 403.
  std::string Get(const std::string& path, const std::string& method = "GET") const {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
           "\r\nUser-Agent: test\r\n\r\n";
  }
  std::string Below(const std::string& name) const { return "/" + token_ + "/" + name; }

  // Members are destroyed in reverse order, so the server is gone before temp_. player_ and
  // movies_ are built from temp_ and must stay declared below it.
  testing::ScopedTempDir temp_;
  fs::path player_ = temp_.path() / "player";
  fs::path movies_ = temp_.path() / "movies";
  std::string movie_bytes_ = BinaryMovie();
  PlayerServer server_;
  uint16_t port_ = 0;
  std::string token_;
};

TEST_F(PlayerServerTest, ServesThePageThePlayerAndTheMovieByteExact) {
  struct Served {
    std::string name;
    std::string body;
    std::string type;
  };
  // The wasm bytes hold NULs, so their length is given; a plain literal would end at the first one
  // and be empty.
  const Served cases[] = {
      {"", std::string(*PageFile("index.html")), "text/html; charset=utf-8"},
      {"start.js", std::string(*PageFile("start.js")), "text/javascript"},
      {"player.js", std::string(*PageFile("player.js")), "text/javascript"},
      {"ruffle/ruffle.js", "// the player\n", "text/javascript"},
      {"ruffle/core.wasm", std::string("\0asm\x01\0\0\0", 8), "application/wasm"},
      {"movie.swf", movie_bytes_, "application/x-shockwave-flash"},
  };
  for (const Served& served : cases) {
    const Reply reply = Exchange(port_, Get(Below(served.name)));
    EXPECT_EQ(reply.status, 200) << served.name;
    // Compared with == because EXPECT_EQ would print both bodies on a mismatch, 300000 bytes each
    // for the movie.
    EXPECT_TRUE(reply.body == served.body) << served.name;
    EXPECT_EQ(reply.Header("Content-Type"), served.type) << served.name;
    // Exchange reads until the connection closes and does not look at Content-Length, so the
    // header is checked apart from the body.
    EXPECT_EQ(reply.Header("Content-Length"), std::to_string(served.body.size())) << served.name;
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store") << served.name;
    EXPECT_EQ(reply.Header("X-Content-Type-Options"), "nosniff") << served.name;
    EXPECT_EQ(reply.Header("Content-Security-Policy"), kContentSecurityPolicy) << served.name;
  }
}

TEST_F(PlayerServerTest, ThePageLoadsThePlayerAndPlaysTheServedMovie) {
  const Reply page = Exchange(port_, Get(Below("")));
  EXPECT_NE(page.body.find("<script src=\"ruffle/ruffle.js\"></script>"), std::string::npos);
  EXPECT_NE(page.body.find("<script src=\"clipboard_guard.js\"></script>"), std::string::npos);
  EXPECT_NE(page.body.find("connect-src 'self'"), std::string::npos);
  const Reply start = Exchange(port_, Get(Below("start.js")));
  EXPECT_NE(start.body.find("movie: \"movie.swf\""), std::string::npos);
  // The player is told to reach no network and open no address.
  const Reply player = Exchange(port_, Get(Below("player.js")));
  EXPECT_NE(player.body.find("allowNetworking: show.networking || \"none\""), std::string::npos);
  EXPECT_NE(player.body.find("openUrlMode: \"deny\""), std::string::npos);
}

TEST_F(PlayerServerTest, HeadTellsTheLengthWithoutTheBody) {
  const Reply reply = Exchange(port_, Get(Below("movie.swf"), "HEAD"));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.Header("Content-Length"), std::to_string(movie_bytes_.size()));
  EXPECT_EQ(reply.Header("Content-Type"), "application/x-shockwave-flash");
  // Exchange would pick up any bytes sent behind the head, so an empty body shows that HEAD sends
  // none.
  EXPECT_EQ(reply.body, "");
}

TEST_F(PlayerServerTest, RefusesEverythingElse) {
  // Holds the blank line that ends the head. Put straight after the path, it leaves a request line
  // without a version, hence 400.
  const std::string host = "\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
  struct Refused {
    std::string what;
    std::string request;
    int status;
  };
  // The oversized head in the last row has no blank line, so the server has to answer 431 without
  // waiting for the end of the head.
  const Refused cases[] = {
      {"no token", Get("/movie.swf"), 404},
      {"the root", Get("/"), 404},
      {"a wrong token", Get("/0123456789abcdef0123456789abcdef/movie.swf"), 404},
      {"the token without its slash", Get("/" + token_), 404},
      {"a foreign host", "GET " + Below("movie.swf") + " HTTP/1.1\r\nHost: evil.example\r\n\r\n",
       403},
      {"a foreign host naming the port",
       "GET " + Below("") + " HTTP/1.1\r\nHost: evil.example:" + std::to_string(port_) + "\r\n\r\n",
       403},
      {"no host", "GET " + Below("") + " HTTP/1.0\r\n\r\n", 403},
      {"a way up", Get(Below("ruffle/../../movies/beside.swf")), 404},
      {"a way up, encoded", Get(Below("ruffle/..%2f..%2fmovies%2fbeside.swf")), 404},
      {"an absolute path", Get(Below("ruffle/") + temp_.path().generic_string()), 404},
      {"an absolute path below the token", Get(Below("") + (movies_ / "movie.swf").generic_string()),
       404},
      {"a file beside the movie", Get(Below("beside.swf")), 404},
      {"a hidden player file", Get(Below("ruffle/.hidden.js")), 404},
      {"a player subfolder's file", Get(Below("ruffle/sub/inner.js")), 404},
      {"a folder", Get(Below("ruffle/folder.js")), 404},
      {"a missing player file", Get(Below("ruffle/missing.js")), 404},
      {"POST", Get(Below(""), "POST"), 405},
      {"DELETE of the movie", Get(Below("movie.swf"), "DELETE"), 405},
      {"a malformed request line", "GET " + Below("") + host, 400},
      {"garbage", std::string("\x16\x03\x01\x02\0\x01\0\x01\xfc\x03\x03\r\n\r\n", 15), 400},
      {"a folded header", "GET " + Below("") + " HTTP/1.1\r\nX: a\r\n b" + host, 400},
      {"an oversized head",
       "GET " + Below("") + " HTTP/1.1\r\nX: " + std::string(4 * kRequestHeadLimit, 'a'), 431},
  };
  for (const Refused& refused : cases) {
    const Reply reply = Exchange(port_, refused.request);
    // Tells a refused connection from a missing answer, since both leave status 0.
    EXPECT_TRUE(reply.connected) << refused.what;
    EXPECT_EQ(reply.status, refused.status) << refused.what;
    EXPECT_EQ(reply.body, StatusText(refused.status)) << refused.what;
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store") << refused.what;
  }
  // Still serving after all of them.
  EXPECT_EQ(Exchange(port_, Get(Below("movie.swf"))).status, 200);
}

TEST_F(PlayerServerTest, RefusesAPlayerFileThatIsASymbolicLink) {
  std::error_code error;
  // The link's target exists, so following it would give 200. The error_code form does not throw,
  // and a system that refuses to make links skips the test.
  fs::create_symlink(movies_ / "beside.swf", player_ / "link.js", error);
  if (error) GTEST_SKIP() << "no symbolic link here: " << error.message();
  EXPECT_EQ(Exchange(port_, Get(Below("ruffle/link.js"))).status, 404);
}

// The movie is removed after Start accepted it, so a server that answered from bytes read at the
// start would give 200 here.
TEST_F(PlayerServerTest, AMovieGoneSinceTheStartIsNotFound) {
  fs::remove(movies_ / "movie.swf");
  EXPECT_EQ(Exchange(port_, Get(Below("movie.swf"))).status, 404);
}

TEST_F(PlayerServerTest, AConnectionThatClosesUnaskedLeavesItServing) {
  StreamSocket quiet = ConnectToLoopback(port_);
  ASSERT_TRUE(quiet.IsOpen());
  // Eight bytes with no blank line: the server is left in the middle of a head when the connection
  // closes.
  const std::string unfinished = "GET / HT";
  quiet.SendAll({reinterpret_cast<const uint8_t*>(unfinished.data()), unfinished.size()});
  quiet.Close();
  EXPECT_EQ(Exchange(port_, Get(Below(""))).status, 200);
}

TEST_F(PlayerServerTest, ASilentConnectionHoldsUpNoOther) {
  // A browser's spare connection, which asks only later.
  StreamSocket spare = ConnectToLoopback(port_);
  ASSERT_TRUE(spare.IsOpen());
  EXPECT_EQ(Exchange(port_, Get(Below(""))).status, 200);
  // Served one after the other, the spare would have been waited on to its
  // timeout and dropped before the request above was read.
  const std::string request = Get(Below("start.js"));
  ASSERT_TRUE(spare.SendAll({reinterpret_cast<const uint8_t*>(request.data()), request.size()}));
  spare.SetTimeout(kFaultTimeout);
  uint8_t answer[64];
  const ptrdiff_t got = spare.Receive(answer);
  // One Receive may bring just part of the answer, so only the first 12 characters, version and
  // status, are compared. With fewer bytes the rest of the buffer would be unset, so the test
  // stops here.
  ASSERT_GT(got, 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer), 12), "HTTP/1.1 200");
}

TEST_F(PlayerServerTest, AfterStopNothingAnswers) {
  ASSERT_TRUE(server_.IsRunning());
  server_.Stop();
  EXPECT_FALSE(server_.IsRunning());
  // port_ still holds the old number, so this shows that the listening socket is closed, not just
  // that requests go unanswered.
  EXPECT_FALSE(ConnectToLoopback(port_).IsOpen());
}

TEST_F(PlayerServerTest, TheDestructorStopsIt) {
  uint16_t port = 0;
  {
    PlayerServer other;
    const std::optional<std::string> url = other.Start(player_, movies_ / "movie.swf");
    ASSERT_TRUE(url);
    port = uint16_t(std::stoi(url->substr(std::string("http://127.0.0.1:").size())));
    EXPECT_EQ(Exchange(port, Get("/")).status, 403);  // another port in Host
  }
  EXPECT_FALSE(ConnectToLoopback(port).IsOpen());
}

TEST_F(PlayerServerTest, EachStartHasANewToken) {
  PlayerServer other;
  const std::optional<std::string> url = other.Start(player_, movies_ / "movie.swf");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->find(token_), std::string::npos);
  // The first server's token opens nothing on the second.
  const std::string port = url->substr(17, url->find('/', 17) - 17);
  const Reply reply = Exchange(uint16_t(std::stoi(port)),
                               "GET " + Below("") + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                   "\r\n\r\n");
  EXPECT_EQ(reply.status, 404);
}

}  // namespace
}  // namespace pellucid::player_server
