#include "core/projector_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/projector_scanner.h"
#include "core/rar_projector.h"

namespace pellucid {
namespace {

// Why a file cannot be scanned: errno of opening it, 0 when it opens.
int OpenError(const std::filesystem::path& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return EISDIR;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

ImportOutcome ImportProjector(const std::filesystem::path& path, MovieList& list) {
  ClearMovieList(&list);
  ImportOutcome outcome;
  if (IsRarPackaged(path)) {
    ScanRarProjector(path, &list);
    if (!list.empty()) {
      outcome.kind = ProjectorKind::kRar;
      outcome.readable = true;
      return outcome;
    }
    // Nothing came out of the archive: the movies may lie in the file itself.
    ClearMovieList(&list);
  }
  outcome.readable = ScanProjector(path, &list);
  if (!outcome.readable) outcome.open_error = OpenError(path);
  return outcome;
}

}  // namespace pellucid
