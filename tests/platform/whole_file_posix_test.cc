// The whole-file reader on what only POSIX systems hand it: FIFOs, devices
// and sockets, none of which may make it wait.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "platform/whole_file.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

WholeFileOptions Streams(bool read_streams, uint64_t limit = 1 << 20) {
  WholeFileOptions options;
  options.size_limit = limit;
  options.read_streams = read_streams;
  return options;
}

TEST(WholeFilePosixTest, DevicesSocketsAndUnwantedPipesAreRefusedUnread) {
  testing::ScopedTempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto socket_path = dir.path() / "socket";
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const struct {
    std::filesystem::path path;
    FileType type;
  } cases[] = {
      {"/dev/zero", FileType::kCharacterDevice},  // would give bytes without end
      {fifo, FileType::kPipe},                    // no writer: an open that waited would hang
      {dir.path(), FileType::kFolder},
  };
  for (const auto& c : cases) {
    const WholeFile file = ReadWholeFile(c.path, Streams(false));
    EXPECT_TRUE(file.opened) << c.path;
    EXPECT_TRUE(file.refused) << c.path;
    EXPECT_EQ(file.type, c.type) << c.path;
    EXPECT_EQ(file.size, 0u) << c.path;
  }
  // A socket cannot even be opened as a file.
  const WholeFile socket = ReadWholeFile(socket_path, Streams(true));
  EXPECT_EQ(socket.size, 0u);
  EXPECT_TRUE(socket.refused || socket.error);
  ::close(socket_fd);
}

TEST(WholeFilePosixTest, PipesAreReadToTheirEndWithinTheLimit) {
  testing::ScopedTempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer: the read ends at once, empty.
  const WholeFile lonely = ReadWholeFile(fifo, Streams(true));
  EXPECT_TRUE(lonely.from_stream);
  EXPECT_EQ(lonely.size, 0u);
  EXPECT_FALSE(lonely.error);

  // A pipe with a writer, named as a shell's "<(...)" names it.
  std::signal(SIGPIPE, SIG_IGN);  // the writer meets a reader that stopped at its limit
  for (const size_t length : {size_t{200000}, size_t{1 << 20}, size_t{(1 << 20) + 1}}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      const std::string bytes(length, 'p');
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t wrote = ::write(ends[1], bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += size_t(wrote);
      }
      ::close(ends[1]);
    });
    const WholeFile file =
        ReadWholeFile("/proc/self/fd/" + std::to_string(ends[0]), Streams(true));
    ::close(ends[0]);  // the last reader gone: a writer still writing stops
    writer.join();
    EXPECT_TRUE(file.from_stream);
    if (length > (1 << 20)) {
      EXPECT_EQ(file.error.cause, FileErrorCause::kTooLarge) << length;
      EXPECT_EQ(file.size, 0u);
    } else {
      EXPECT_FALSE(file.error) << length;
      EXPECT_EQ(file.size, length);
    }
  }
  std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
}  // namespace pellucid
