/*
 * Reads the /proc/self/exe link; any error becomes an empty path, not an exception.
 */
#include <system_error>

#include "platform/program_folder.h"

namespace pellucid {

std::filesystem::path ProgramFile() {
  std::error_code error;
  auto file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : file;
}

}  // namespace pellucid
