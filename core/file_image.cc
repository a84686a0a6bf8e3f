#include "core/file_image.h"

#include <string>

#include "platform/file_error.h"

namespace pellucid {
namespace {

constexpr const char* kIsAFolder = "is a folder";
constexpr const char* kNotARegularFile = "not a regular file";

}  // namespace

void RefuseNonRegularFile(FileType type, const std::filesystem::path& path) {
  // Windows answers "access denied" when a folder is opened as a file; the
  // report keeps that cause, the detail says what the input really is.
  if (type == FileType::kFolder) throw FileError(FileErrorCause::kAccessDenied, path, kIsAFolder);
  const char* what = type == FileType::kCharacterDevice ? "a character device"
                     : type == FileType::kBlockDevice   ? "a block device"
                     : type == FileType::kSocket        ? "a socket"
                     : type == FileType::kPipe          ? "a pipe"
                                                        : "of an unknown type";
  throw FileError(FileErrorCause::kGeneric, path,
                  std::string(kNotARegularFile) + " (" + what + ")");
}

bool IsNonRegularFileRefusal(const FileError& error) {
  return error.detail() == kIsAFolder || error.detail().rfind(kNotARegularFile, 0) == 0;
}

void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path) {
  if (size > kMaxInputSize) {
    throw FileError(FileErrorCause::kTooLarge, path,
                    "input is 2 GiB or larger; such files are not supported");
  }
}

SystemError ReadInputImage(const std::filesystem::path& path, FileImage& image,
                           const ReadProgress& progress) {
  image = FileImage{};
  WholeFileOptions options;
  options.size_limit = kMaxInputSize;
  options.read_streams = true;
  options.progress = progress;
  WholeFile whole = ReadWholeFile(path, options);
  if (!whole.opened) return whole.error;
  if (whole.refused) RefuseNonRegularFile(whole.type, path);
  if (whole.error.cause == FileErrorCause::kTooLarge) RefuseOversizedInput(kMaxInputSize + 1, path);
  if (whole.error) ThrowFileError(whole.error);
  image.bytes = std::move(whole.bytes);
  image.size = static_cast<uint32_t>(whole.size);
  image.from_stream = whole.from_stream;
  image.stopped = whole.stopped;
  return {};
}

}  // namespace pellucid
