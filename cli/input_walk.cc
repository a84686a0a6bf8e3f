#include "cli/input_walk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "cli/terminal_text.h"
#include "core/bundle_names.h"
#include "platform/file_status.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

std::string ErrorLine(const SystemError& error) {
  return TerminalText(PathToUtf8(error.path)) + ": " + Utf16ToUtf8(ErrorNumberText(error.code));
}

class Walker {
 public:
  Walker(bool follow_links, InputSet& out) : follow_links_(follow_links), out_(out) {}

  void WalkFolder(const std::filesystem::path& folder, const FileIdentity& identity) {
    // Met before: a loop. The identity is the volume and the file's number
    // on it, which every system gives for a folder.
    if (!visited_.insert({identity.volume, identity.index}).second) return;
    SystemError error;
    std::vector<std::filesystem::path> names = FolderEntries(folder, error);
    if (error) {
      out_.errors.push_back(ErrorLine(error));
      if (names.empty()) return;
    }
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.native() < b.native(); });
    for (const auto& name : names) VisitEntry(folder / name);
  }

 private:
  void VisitEntry(const std::filesystem::path& path) {
    FileStatus status = StatusOf(path, false);
    if (status.error) {
      out_.errors.push_back(ErrorLine(status.error));
      return;
    }
    if (status.type == FileType::kLink) {
      // A link that leads nowhere is skipped like the others when not followed.
      if (!follow_links_) return;
      status = StatusOf(path, true);
      if (status.error) return;
    }
    if (status.type == FileType::kFolder && HasBundleName(path)) {
      out_.files.push_back({path, true, 0});  // a Mac bundle: one projector
    } else if (status.type == FileType::kFolder) {
      WalkFolder(path, status.identity);
    } else if (status.type == FileType::kRegular) {
      out_.files.push_back({path, true, status.identity.size});
    }
  }

  const bool follow_links_;
  InputSet& out_;
  std::set<std::pair<uint64_t, uint64_t>> visited_;
};

}  // namespace

InputSet ExpandInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                      bool follow_links) {
  InputSet set;
  Walker walker(follow_links, set);
  for (const auto& input : inputs) {
    const FileStatus status = StatusOf(input, true);
    if (status.type == FileType::kFolder && HasBundleName(input)) {
      // A Mac bundle is one projector, walked or not; "Game.app/" as a
      // shell completes it names "Game.app".
      set.files.push_back({WithoutTrailingSeparators(input), false, 0});
      continue;
    }
    if (status.type == FileType::kFolder && recursive) {
      walker.WalkFolder(input, status.identity);
      continue;
    }
    set.files.push_back({input, false, status.identity.size});
  }
  return set;
}

}  // namespace pellucid::cli
