/*
 * Checks which request heads ParseRequestHead turns into method, path and host, and which it
 * refuses. The accepted heads pin how those fields are cleaned up; the refused ones run through a
 * table, with two entries sized from kHeaderCountLimit and kRequestHeadLimit so that they follow
 * the parser's limits. A refusal shows as a result that tests false.
 */
#include "app/player_server/http_request.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid::player_server {
namespace {

// The header name matches in any case, blanks around the value are dropped, and the port stays
// part of host.
TEST(HttpRequestTest, ReadsMethodPathWithoutQueryAndHost) {
  const auto request = ParseRequestHead(
      "GET /abc/movie.swf?x=1 HTTP/1.1\r\nUser-Agent: test\r\nhOsT:  127.0.0.1:80 \r\n\r\n");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "GET");
  EXPECT_EQ(request->path, "/abc/movie.swf");
  EXPECT_EQ(request->host, "127.0.0.1:80");
}

// A missing Host is no parse error; the server answers it with 403, not 400.
TEST(HttpRequestTest, AHeadWithoutHostHasAnEmptyOne) {
  const auto request = ParseRequestHead("HEAD / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "HEAD");
  EXPECT_EQ(request->host, "");
}

std::string ManyHeaders(size_t count) {
  std::string head = "GET / HTTP/1.1\r\n";
  for (size_t i = 0; i < count; ++i) head += "X-" + std::to_string(i) + ": y\r\n";
  return head + "\r\n";
}

TEST(HttpRequestTest, RefusesMalformedHeads) {
  const std::string cases[] = {
      "",
      "\r\n\r\n",
      "GET / HTTP/1.1\r\n",                            // no blank line
      "GET / HTTP/1.1\r\n\r\nextra",                   // bytes after the head
      "GET /\r\n\r\n",                                 // no version
      "GET / HTTP/2.0\r\n\r\n",
      "GET  / HTTP/1.1\r\n\r\n",                       // two spaces
      "GET http://127.0.0.1/ HTTP/1.1\r\n\r\n",        // absolute form
      "GET * HTTP/1.1\r\n\r\n",
      "GET /a b HTTP/1.1\r\n\r\n",
      std::string("GET /a\0b HTTP/1.1\r\n\r\n", 22),   // NUL in the target
      "GET /\xc3\xa9 HTTP/1.1\r\n\r\n",                // not ASCII
      "G(T / HTTP/1.1\r\n\r\n",                        // not a method name
      "AVERYLONGMETHODNAME / HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\nNoColon\r\n\r\n",
      "GET / HTTP/1.1\r\n: empty name\r\n\r\n",
      "GET / HTTP/1.1\r\nX: a\r\n folded\r\n\r\n",
      "GET / HTTP/1.1\r\nX: a\nY: b\r\n\r\n",           // a bare line feed
      "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
      ManyHeaders(kHeaderCountLimit + 1),
      "GET /" + std::string(kRequestHeadLimit, 'a') + " HTTP/1.1\r\n\r\n",
  };
  for (const std::string& head : cases) {
    EXPECT_FALSE(ParseRequestHead(head)) << head;
  }
  // Exactly the limit passes, so the refused list with one header more fails on its count, not on
  // the form ManyHeaders gives it.
  EXPECT_TRUE(ParseRequestHead(ManyHeaders(kHeaderCountLimit)));
}

}  // namespace
}  // namespace pellucid::player_server
