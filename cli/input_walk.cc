#include "cli/input_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "cli/terminal_text.h"

namespace pellucid::cli {
namespace {

class Walker {
 public:
  Walker(bool follow_links, InputSet& out) : follow_links_(follow_links), out_(out) {}

  void WalkFolder(const std::filesystem::path& folder, const struct stat& info) {
    if (!visited_.insert({info.st_dev, info.st_ino}).second) return;  // met before: a loop
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) return;
    for (const auto& name : names) VisitEntry(folder / name);
  }

 private:
  bool ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
      out_.errors.push_back(TerminalText(folder.string()) + ": " + std::strerror(errno));
      return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
  }

  void VisitEntry(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      out_.errors.push_back(TerminalText(path.string()) + ": " + std::strerror(errno));
      return;
    }
    if (S_ISLNK(info.st_mode)) {
      // A link that leads nowhere is skipped like the others when not followed.
      if (!follow_links_ || ::stat(path.c_str(), &info) != 0) return;
    }
    if (S_ISDIR(info.st_mode)) {
      WalkFolder(path, info);
    } else if (S_ISREG(info.st_mode)) {
      out_.files.push_back({path, true, static_cast<uint64_t>(info.st_size)});
    }
  }

  const bool follow_links_;
  InputSet& out_;
  std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

InputSet ExpandInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                      bool follow_links) {
  InputSet set;
  Walker walker(follow_links, set);
  for (const auto& input : inputs) {
    struct stat info {};
    const bool known = ::stat(input.c_str(), &info) == 0;
    if (known && S_ISDIR(info.st_mode) && recursive) {
      walker.WalkFolder(input, info);
      continue;
    }
    const bool regular = known && S_ISREG(info.st_mode);
    set.files.push_back({input, false, regular ? static_cast<uint64_t>(info.st_size) : 0});
  }
  return set;
}

}  // namespace pellucid::cli
