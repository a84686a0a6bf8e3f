#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/console.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr DWORD kVirtualTerminalProcessing = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING

// Where the UTF-8 sequence that `bytes` ends with begins when it is cut
// short; bytes.size() when it is complete.
size_t StartOfCutSequence(const std::string& bytes) {
  const size_t size = bytes.size();
  for (size_t back = 1; back <= 4 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    // Bytes that start no sequence (F5..FF) stand alone, to be replaced.
    const size_t length = byte >= 0xF5   ? 1
                          : byte >= 0xF0 ? 4
                          : byte >= 0xE0 ? 3
                          : byte >= 0xC0 ? 2
                                         : 1;
    return length > back ? size - back : size;
  }
  return size;
}

// A stream buffer that writes UTF-8 text to a console as UTF-16, so that
// every script shows whatever the console's code page. A sequence cut
// between two writes waits for its end.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    pending_.append(pbase(), pptr());
    setp(buffer_, buffer_ + sizeof buffer_);
    const size_t complete = StartOfCutSequence(pending_);
    const std::u16string text = Utf8ToUtf16(std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    for (size_t done = 0; done < text.size();) {
      DWORD written = 0;
      const DWORD piece = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 14));
      if (!::WriteConsoleW(console_, text.data() + done, piece, &written, nullptr) ||
          written == 0) {
        errno = EIO;
        return -1;
      }
      done += written;
    }
    return 0;
  }

 private:
  HANDLE console_;
  char buffer_[4096];
  std::string pending_;
};

// The console behind standard handle `which`, or null for a file, a pipe or
// no handle at all.
HANDLE ConsoleOf(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode))
    return nullptr;
  ::SetConsoleMode(handle, mode | kVirtualTerminalProcessing);  // fails on old consoles: fine
  return handle;
}

void Prepare(DWORD which, std::FILE* c_stream, std::ostream& stream) {
  // Bytes go out as written, "\n" included, to a file or pipe; C stdio
  // writes to a console the same way (ASCII then, such as a progress line).
  std::fflush(c_stream);
  ::_setmode(::_fileno(c_stream), _O_BINARY);
  if (const HANDLE console = ConsoleOf(which)) {
    stream.flush();
    // Never destroyed: the streams are flushed at the very end of the run.
    stream.rdbuf(new ConsoleBuffer(console));
  }
}

}  // namespace

void PrepareStandardStreams() {
  Prepare(STD_OUTPUT_HANDLE, stdout, std::cout);
  Prepare(STD_ERROR_HANDLE, stderr, std::cerr);
}

bool ShellExpandsWildcards() {
  return false;  // cmd.exe and PowerShell hand "*" and "?" to the program
}

}  // namespace pellucid
