#include "platform/whole_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace pellucid {
namespace {

// Chunks between which a reader that is told how far it is may stop.
constexpr uint64_t kProgressChunk = uint64_t{8} << 20;
constexpr uint64_t kFirstStreamBuffer = uint64_t{1} << 16;

SystemError TooLarge(const std::filesystem::path& path) {
  SystemError error;
  error.cause = FileErrorCause::kTooLarge;
  error.path = path;
  return error;
}

void ReadRegular(InputFile& file, const std::filesystem::path& path,
                 const WholeFileOptions& options, WholeFile& whole) {
  const uint64_t size = file.size();
  if (size > options.size_limit) {
    whole.error = TooLarge(path);
    return;
  }
  if (size == 0) return;
  whole.bytes.reset(new uint8_t[size]);
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = options.progress ? std::min(kProgressChunk, size - done) : size - done;
    const size_t got = file.Read({whole.bytes.get() + done, size_t(want)}, whole.error);
    if (whole.error) return;
    done += got;
    if (got < want) break;  // shorter than when it was opened
    if (options.progress && !options.progress(done, size)) {
      whole.stopped = true;
      break;
    }
  }
  whole.size = done;
}

// A pipe's length is unknown: the buffer grows until the writer is done.
void ReadStream(InputFile& file, const std::filesystem::path& path, const WholeFileOptions& options,
                WholeFile& whole) {
  if (!file.WaitForData(whole.error)) return;
  whole.from_stream = true;
  // One byte past the limit tells a stream at the limit from a longer one.
  const uint64_t ceiling = options.size_limit == UINT64_MAX ? UINT64_MAX : options.size_limit + 1;
  uint64_t capacity = 0, size = 0;
  for (;;) {
    if (size == capacity) {
      if (capacity > options.size_limit) {
        whole.error = TooLarge(path);
        return;
      }
      const uint64_t grown = std::min(std::max(capacity * 2, kFirstStreamBuffer), ceiling);
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
      if (size > 0) std::memcpy(bigger.get(), whole.bytes.get(), size);
      whole.bytes = std::move(bigger);
      capacity = grown;
    }
    const size_t got = file.Read({whole.bytes.get() + size, size_t(capacity - size)}, whole.error);
    if (whole.error) return;
    size += got;
    if (size < capacity) break;  // the writer closed its end
  }
  if (size > options.size_limit) {
    whole.error = TooLarge(path);
    return;
  }
  whole.size = size;
}

// Reads the opened `file` as its type allows; `streams` are the types read
// to their end when the options ask for streams.
void ReadOpened(InputFile& file, const std::filesystem::path& path, const WholeFileOptions& options,
                std::initializer_list<FileType> streams, WholeFile& whole) {
  whole.opened = true;
  whole.type = file.type();
  whole.identity = file.identity();
  const bool stream = std::find(streams.begin(), streams.end(), file.type()) != streams.end();
  if (file.type() == FileType::kRegular) {
    ReadRegular(file, path, options, whole);
  } else if (stream && options.read_streams) {
    ReadStream(file, path, options, whole);
  } else {
    whole.refused = true;
  }
  if (whole.error || whole.size == 0) {
    whole.bytes.reset();
    whole.size = 0;
  }
}

}  // namespace

WholeFile ReadWholeFile(const std::filesystem::path& path, const WholeFileOptions& options) {
  WholeFile whole;
  if (path.empty()) {
    // No name names no file, on every system (Windows would call it a bad path).
    whole.error.cause = FileErrorCause::kFileNotFound;
    return whole;
  }
  InputFile file = InputFile::Open(path, whole.error);
  if (!file.is_open()) return whole;
  ReadOpened(file, path, options, {FileType::kPipe}, whole);
  return whole;
}

WholeFile ReadWholeStandardInput(const std::filesystem::path& name,
                                 const WholeFileOptions& options) {
  WholeFile whole;
  InputFile file = InputFile::OpenStandardInput(name, whole.error);
  if (!file.is_open()) return whole;
  // Whatever it is, the standard input is read to its end as "cat" reads
  // it: a pipe, a socket (a service's connection; a named one cannot even
  // be opened), a terminal or /dev/null, and what the system cannot
  // describe (a file redirected by the Unix side of Wine is a disk file
  // without file information).
  ReadOpened(file, name, options,
             {FileType::kPipe, FileType::kSocket, FileType::kCharacterDevice,
              FileType::kBlockDevice, FileType::kOther},
             whole);
  return whole;
}

}  // namespace pellucid
