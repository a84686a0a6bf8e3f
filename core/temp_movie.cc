/*
 * Writes a movie to a temporary file, either as its stored bytes or as the 8 header bytes followed
 * by a body compressed anew or copied from the input. WriteMovieFile fills a file the caller has
 * already opened, while WriteExactCopy creates its own. Both send their bytes through WriteAll,
 * which turns a short write into an exception, and both close and remove the file before passing
 * an error on.
 */
#include "core/temp_movie.h"

#include <zlib.h>

#include <cerrno>
#include <memory>
#include <new>

#include "platform/file_error.h"
#include "platform/temp_files.h"

namespace pellucid {
namespace {

constexpr size_t kHeaderSize = 8;

void WriteAll(std::FILE* file, const uint8_t* data, size_t size,
              const std::filesystem::path& path) {
  if (size > 0 && std::fwrite(data, 1, size, file) != size) ThrowFileErrorFromErrno(errno, path);
}

// Compresses the body as zlib's one-shot compress does at its default level.
// The buffer is sized by zlib's own bound for the body, so the stream is
// never cut short, whatever the declared length says.
void WriteRecompressedBody(std::FILE* file, const MovieBytes& bytes,
                           const std::filesystem::path& path) {
  uLongf capacity = compressBound(bytes.body_length);
  std::unique_ptr<Bytef[]> out(new Bytef[capacity]);
  // capacity goes in as the buffer's size and comes back as the compressed length, which the write
  // below uses.
  const int result = compress(out.get(), &capacity, bytes.body, bytes.body_length);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  if (result != Z_OK) throw FileError(FileErrorCause::kGeneric, path, "compression failed");
  WriteAll(file, out.get(), capacity, path);
}

void WriteUncompressedBody(std::FILE* file, const embed_headinf& record, const uint8_t* start,
                           const uint8_t* region_end, const std::filesystem::path& path) {
  // Compared as signed, so a negative length stops here instead of becoming a huge size_t below.
  if (record.file_length <= static_cast<int32_t>(kHeaderSize)) return;
  const uint8_t* body = start + kHeaderSize;
  const size_t available = region_end > body ? static_cast<size_t>(region_end - body) : 0;
  const size_t wanted = static_cast<size_t>(record.file_length) - kHeaderSize;
  // With a file_length of 100, 92 bytes are wanted; if the region ends 50 bytes after the header,
  // 50 are written.
  WriteAll(file, body, wanted < available ? wanted : available, path);
}

}  // namespace

uint64_t WriteMovieFile(CreatedTempFile& temp, const embed_headinf& record, const MovieBytes& bytes,
                        const uint8_t* region_end) {
  long size = 0;
  try {
    if (record.compression == Compression::kLzma) {
      // No body was kept: the movie is written as it is stored.
      WriteAll(temp.file.get(), bytes.start, record.stored_length, temp.path);
    } else {
      WriteAll(temp.file.get(), bytes.start, kHeaderSize, temp.path);
      if (record.compressed) {
        WriteRecompressedBody(temp.file.get(), bytes, temp.path);
      } else {
        WriteUncompressedBody(temp.file.get(), record, bytes.start, region_end, temp.path);
      }
    }
    size = std::ftell(temp.file.get());
    // release() gives up ownership first, so a failed fclose is not followed by a second one.
    // Buffered bytes may only reach the disk here, so the result counts as a write error.
    if (std::fclose(temp.file.release()) != 0) ThrowFileErrorFromErrno(errno, temp.path);
  } catch (...) {
    temp.file.reset();
    RemoveTempFile(temp.path);
    throw;
  }
  // ftell gives -1 on failure, which is returned as 0.
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

void WriteExactCopy(embed_headinf& record, const uint8_t* start) {
  CreatedTempFile temp = CreateTempFile("~exact", "swf");
  try {
    WriteAll(temp.file.get(), start, record.stored_length, temp.path);
    if (std::fclose(temp.file.release()) != 0) ThrowFileErrorFromErrno(errno, temp.path);
  } catch (...) {
    temp.file.reset();
    RemoveTempFile(temp.path);
    throw;
  }
  // Set only after a successful close, so a failed copy leaves the record unchanged.
  record.exact_path = temp.path;
}

}  // namespace pellucid
