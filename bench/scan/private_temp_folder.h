// A fresh folder of our own that serves as the temporary folder (TMPDIR)
// while the benchmark runs, so its temporary movie files stay apart from
// everybody else's.
#pragma once

#include <filesystem>

namespace pellucid::bench {

class PrivateTempFolder {
 public:
  PrivateTempFolder();   // creates the folder and points TMPDIR at it
  ~PrivateTempFolder();  // removes it with everything inside
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pellucid::bench
