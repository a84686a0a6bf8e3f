// Test helper: a fresh folder that replaces the system's temporary folder
// (TMPDIR on POSIX, TMP on Windows) for the lifetime of the object, so tests
// can see exactly which temporary files the code under test leaves behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/testing/scoped_env.h"

namespace pellucid::testing {

class ScopedTempDir {
 public:
  ScopedTempDir() : path_(MakeFolder()), env_(std::make_unique<ScopedEnv>(kVariable, path_)) {}
  ~ScopedTempDir() {
    env_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
#ifdef _WIN32
  static constexpr const char* kVariable = "TMP";  // the first GetTempPathW reads
#else
  static constexpr const char* kVariable = "TMPDIR";
#endif

  // A new folder of a random name in the system's temporary folder; taken
  // names are skipped, as mkdtemp does.
  static std::filesystem::path MakeFolder() {
    const auto base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (;;) {
      std::string name = "pellucid-test-";
      for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
      const auto folder = base / name;
      if (std::filesystem::create_directory(folder)) return folder;
    }
  }

  std::filesystem::path path_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace pellucid::testing
