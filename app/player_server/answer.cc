/*
 * Turns a request head into an Answer and writes that Answer to the connection. AnswerRequest
 * parses the head, lets RouteRequest choose a resource, loads its bytes and builds a response head
 * whose length matches them. A failed step yields a RefusalAnswer instead, so there is a head to
 * send in every case.
 */
#include "app/player_server/answer.h"

#include <cstring>

#include "app/player_server/http_request.h"
#include "app/player_server/http_response.h"
#include "app/player_server/player_page.h"
#include "app/player_server/player_routes.h"
#include "app/player_server/served_files.h"

namespace pellucid::player_server {
namespace {

constexpr std::string_view kPlainText = "text/plain; charset=utf-8";

// Reads the file a route names; null bytes when it cannot be served.
WholeFile ReadRouted(const Route& route, const ServedSite& site) {
  if (route.resource == Resource::kMovie) return ReadMovie(site.movie);
  return ReadPlayerFile(site.player_folder, route.name);
}

Answer AnswerRoute(const Route& route, const ServedSite& site) {
  if (route.resource == Resource::kRefused) return RefusalAnswer(route.status);
  Answer answer;
  if (route.resource == Resource::kPageFile) {
    // The dereference relies on RouteRequest, which gives kPageFile only for a name PageFile has
    // just found.
    answer.text = *PageFile(route.name);
    answer.head = ResponseHead(200, ContentTypeOf(route.name), answer.text.size());
    return answer;
  }
  answer.file = ReadRouted(route, site);
  if (answer.file.bytes == nullptr) return RefusalAnswer(404);
  // For the movie, route.name is kMovieName, so the type follows from ".swf" and not from the name
  // of the file on disk.
  answer.head = ResponseHead(200, ContentTypeOf(route.name), answer.file.size);
  return answer;
}

std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Answer RefusalAnswer(int status) {
  Answer answer;
  answer.text = StatusText(status);
  answer.head = ResponseHead(status, kPlainText, answer.text.size());
  return answer;
}

Answer AnswerRequest(std::string_view request_head, const ServedSite& site) {
  const std::optional<HttpRequest> request = ParseRequestHead(request_head);
  if (!request) return RefusalAnswer(400);
  Answer answer = AnswerRoute(RouteRequest(*request, site.token, site.port), site);
  // Set only after the whole answer is built, so HEAD gets the same Content-Length as GET.
  answer.send_body = request->method != "HEAD";
  return answer;
}

void SendAnswer(StreamSocket& connection, const Answer& answer) {
  if (!connection.SendAll(BytesOf(answer.head)) || !answer.send_body) return;
  if (answer.file.bytes != nullptr) {
    connection.SendAll({answer.file.begin(), answer.file.size});
  } else {
    connection.SendAll(BytesOf(answer.text));
  }
}

}  // namespace pellucid::player_server
