/*
 * Checks how a parsed request becomes a status, a kind of resource and a file name, without
 * sockets or files. One table feeds method, path and Host to RouteRequest together with a fixed
 * token and port; a second test tries the characters and the length that IsPlainFileName takes.
 * The table also fixes an order of checks: Host comes before the token, and the token before the
 * method.
 */
#include "app/player_server/player_routes.h"

#include <gtest/gtest.h>

namespace pellucid::player_server {
namespace {

constexpr char kToken[] = "0123456789abcdef0123456789abcdef";
constexpr uint16_t kPort = 4321;

// The first three members are the request, the last three the route expected for it; a refusal is
// expected with kRefused and an empty name.
struct RouteCase {
  std::string method;
  std::string path;
  std::string host;
  int status;
  Resource resource;
  std::string name;
};

// Rows that break two rules show which answer wins: "/" with a foreign Host gives 403 and not 404,
// and POST to "/" without the token gives 404 and not 405.
TEST(PlayerRoutesTest, AnswersOnlyTheServedNamesBelowTheToken) {
  const std::string t = std::string("/") + kToken;
  const std::string own = "127.0.0.1:4321";
  const RouteCase cases[] = {
      {"GET", t + "/", own, 200, Resource::kPageFile, "index.html"},
      {"GET", t + "/", "LOCALHOST:4321", 200, Resource::kPageFile, "index.html"},
      {"GET", t + "/player.js", own, 200, Resource::kPageFile, "player.js"},
      {"HEAD", t + "/start.js", own, 200, Resource::kPageFile, "start.js"},
      {"GET", t + "/movie.swf", own, 200, Resource::kMovie, "movie.swf"},
      {"GET", t + "/ruffle/ruffle.js", own, 200, Resource::kPlayerFile, "ruffle.js"},
      // The Host of another site, or of another port, or none.
      {"GET", t + "/", "evil.example:4321", 403, Resource::kRefused, ""},
      {"GET", t + "/", "127.0.0.1:4322", 403, Resource::kRefused, ""},
      {"GET", t + "/", "127.0.0.1", 403, Resource::kRefused, ""},
      {"GET", t + "/", "", 403, Resource::kRefused, ""},
      {"GET", "/", "evil.example", 403, Resource::kRefused, ""},
      // No token, a wrong one, one cut short or run on, whatever the method.
      {"GET", "/", own, 404, Resource::kRefused, ""},
      {"GET", "/movie.swf", own, 404, Resource::kRefused, ""},
      {"GET", t, own, 404, Resource::kRefused, ""},
      {"GET", t + "0/", own, 404, Resource::kRefused, ""},
      {"GET", "/0123456789abcdef0123456789abcdee/", own, 404, Resource::kRefused, ""},
      {"GET", t.substr(0, t.size() - 1) + "/", own, 404, Resource::kRefused, ""},
      {"POST", "/", own, 404, Resource::kRefused, ""},
      // Other methods.
      {"POST", t + "/", own, 405, Resource::kRefused, ""},
      {"PUT", t + "/movie.swf", own, 405, Resource::kRefused, ""},
      {"get", t + "/", own, 405, Resource::kRefused, ""},
      // Other names.
      {"GET", t + "/index.htm", own, 404, Resource::kRefused, ""},
      {"GET", t + "/beside.swf", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/../movie.swf", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/..", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/.hidden", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle//etc/passwd", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/sub/a.js", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/%2e%2e", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/a\\b.js", own, 404, Resource::kRefused, ""},
      {"GET", t + "/ruffle/C:a.js", own, 404, Resource::kRefused, ""},
      {"GET", t + "//movie.swf", own, 404, Resource::kRefused, ""},
      {"GET", t + "/../" + kToken + "/movie.swf", own, 404, Resource::kRefused, ""},
  };
  for (const RouteCase& c : cases) {
    const Route route = RouteRequest({c.method, c.path, c.host}, kToken, kPort);
    // Many rows share a path, so the message names method and Host too.
    EXPECT_EQ(route.status, c.status) << c.method << " " << c.path << " Host: " << c.host;
    EXPECT_EQ(route.resource, c.resource) << c.path;
    EXPECT_EQ(route.name, c.name) << c.path;
  }
}

TEST(PlayerRoutesTest, PlainFileNames) {
  for (const char* name : {"ruffle.js", "core.ruffle.0b1f.wasm", "LICENSE_MIT", "a-b_c"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  // "%41" would be a plain A once decoded, so its refusal shows that the percent sign itself is
  // not taken.
  for (const char* name : {"", ".", "..", ".hidden", "a/b", "a\\b", "C:x", "a b", "%41",
                           "\xc3\xa9"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  // 255 characters is the longest name taken; 256 is one too many.
  EXPECT_TRUE(IsPlainFileName(std::string(255, 'a')));
  EXPECT_FALSE(IsPlainFileName(std::string(256, 'a')));
}

}  // namespace
}  // namespace pellucid::player_server
