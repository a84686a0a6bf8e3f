/*
 * Owns the listening socket, the accepting thread and the workers that answer. Start fills in the
 * site's data and launches the thread, which hands each accepted connection to the workers; they
 * call Serve. Stop undoes this in reverse and also runs at the start of Start.
 */
#include "app/player_server/player_server.h"

#include "app/player_server/answer.h"
#include "app/player_server/request_reader.h"
#include "app/player_server/secret_token.h"

namespace pellucid::player_server {

std::optional<std::string> PlayerServer::Start(const std::filesystem::path& player_folder,
                                               const std::filesystem::path& movie) {
  Stop();
  std::optional<std::string> token = NewSecretToken();
  if (!token || !listener_.Open()) return std::nullopt;
  token_ = std::move(*token);
  player_folder_ = player_folder;
  movie_ = movie;
  port_ = listener_.port();
  stopping_ = false;
  // Started last: the threads read the fields set above without a lock, so these must not change
  // until Stop has joined them.
  thread_ = std::thread([this] { ServeUntilStopped(); });
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + token_ + "/";
}

void PlayerServer::Stop() {
  if (!thread_.joinable()) return;
  // Must be set before the wake-up connection, or the thread could take that one for a browser's
  // and wait again.
  stopping_ = true;
  // The thread waits in Accept (or, at most kPeerTimeout, for a busy
  // worker to end): a connection of our own wakes it to see that it is to
  // stop.
  ConnectToLoopback(port_);
  thread_.join();
  // Only after the accepting thread has ended, since it alone adds workers.
  workers_.JoinAll();
  listener_.Close();
}

void PlayerServer::ServeUntilStopped() {
  while (!stopping_) {
    StreamSocket connection = listener_.Accept();
    if (stopping_ || !connection.IsOpen()) return;
    workers_.Run(std::move(connection));
  }
}

void PlayerServer::Serve(StreamSocket& connection) const {
  connection.SetTimeout(kPeerTimeout);
  const RequestHead head = ReadRequestHead(connection);
  // There is no whole request to answer, so the connection ends without a reply.
  if (head.outcome == RequestHead::Outcome::kCut) return;
  const ServedSite site{token_, port_, player_folder_, movie_};
  const Answer answer = head.outcome == RequestHead::Outcome::kTooLarge
                            ? RefusalAnswer(431)
                            : AnswerRequest(head.text, site);
  SendAnswer(connection, answer);
  DrainBeforeClosing(connection);
}

}  // namespace pellucid::player_server
