/*
 * Creates a uniquely named directory and makes it the process's TMPDIR; the destructor deletes the
 * tree.
 */
#include "bench/scan/private_temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace pellucid::bench {

PrivateTempFolder::PrivateTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pellucid-bench-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
  ::setenv("TMPDIR", path_.c_str(), 1);
}

PrivateTempFolder::~PrivateTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pellucid::bench
