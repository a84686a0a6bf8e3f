// The whole-file reader on what only POSIX systems hand it: FIFOs, devices
// and sockets, none of which may make it wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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
    const WholeFile file = ReadWholeFile("/proc/self/fd/" + std::to_string(ends[0]), Streams(true));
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

// Puts `fd` in the place of the standard input for the object's lifetime.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
  ~StandardInputFrom() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  const int saved_;
};

TEST(WholeFilePosixTest, StandardInputIsReadWhateverItIsAndStaysOpen) {
  testing::ScopedTempDir dir;
  const auto list = dir.path() / "list";
  {
    FILE* file = std::fopen(list.c_str(), "wb");
    std::fputs("skipped\nread\n", file);
    std::fclose(file);
  }
  // A regular file from where the standard input stands ("< list", after a
  // reader before this one took its first line).
  const int file_fd = ::open(list.c_str(), O_RDONLY);
  ASSERT_GE(file_fd, 0);
  ASSERT_EQ(::lseek(file_fd, 8, SEEK_SET), 8);
  {
    StandardInputFrom redirect(file_fd);
    const WholeFile whole = ReadWholeStandardInput("standard input", Streams(false));
    EXPECT_EQ(std::string(whole.begin(), whole.end()), "read\n");
    // Only the program's own descriptor was closed.
    EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
  }
  ::close(file_fd);

  // A pipe whose writer is done, a socket ("ssh" and services hand one
  // over) and /dev/null, each read to its end.
  int pipe_ends[2], socket_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, socket_ends), 0);
  for (const int writer : {pipe_ends[1], socket_ends[1]}) {
    ASSERT_EQ(::write(writer, "a.exe\0", 6), 6);
    ::close(writer);
  }
  const int null_fd = ::open("/dev/null", O_RDONLY);
  const struct {
    int fd;
    FileType type;
    std::string bytes;
  } streams[] = {
      {pipe_ends[0], FileType::kPipe, std::string("a.exe\0", 6)},
      {socket_ends[0], FileType::kSocket, std::string("a.exe\0", 6)},
      {null_fd, FileType::kCharacterDevice, ""},
  };
  for (const auto& stream : streams) {
    StandardInputFrom redirect(stream.fd);
    const WholeFile refused = ReadWholeStandardInput("standard input", Streams(false));
    EXPECT_TRUE(refused.refused) << stream.fd;
    const WholeFile whole = ReadWholeStandardInput("standard input", Streams(true));
    EXPECT_FALSE(whole.error) << stream.fd;
    EXPECT_EQ(whole.type, stream.type) << stream.fd;
    EXPECT_EQ(std::string(whole.begin(), whole.end()), stream.bytes) << stream.fd;
    ::close(stream.fd);
  }
}

}  // namespace
}  // namespace pellucid
