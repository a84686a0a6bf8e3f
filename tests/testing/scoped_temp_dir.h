// Test helper: a fresh folder that replaces the system's temporary folder
// (TMPDIR on POSIX, TMP and TEMP on Windows) for the lifetime of the
// object, so tests can see exactly which temporary files the code under
// test leaves behind.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/testing/environment.h"

namespace pellucid::testing {

class ScopedTempDir {
 public:
  ScopedTempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("pellucid-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    const std::u8string utf8 = path_.u8string();
    for (const char* name : kVariables) {
      saved_.push_back({name, GetEnvironmentVariable(name)});
      SetEnvironmentVariable(name, std::string(utf8.begin(), utf8.end()));
    }
  }
  ~ScopedTempDir() {
    for (const auto& [name, value] : saved_) {
      SetEnvironmentVariable(name, value);
    }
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
  static constexpr const char* kVariables[] = {"TMP", "TEMP"};
#else
  static constexpr const char* kVariables[] = {"TMPDIR"};
#endif

  std::filesystem::path path_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace pellucid::testing
