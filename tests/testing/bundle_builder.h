// Test helper: Mac application bundles as folders, with their property list
// and movie files, made under a folder of the test's own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/testing/input_path.h"

namespace pellucid::testing {

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> BytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An XML property list naming the bundle `name` (UTF-8, XML-escaped by the
// caller) and its program.
inline std::string InfoPlist(const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>CFBundleExecutable</key>\n\t<string>Projector</string>\n"
         "\t<key>CFBundleName</key>\n\t<string>" + name + "</string>\n"
         "</dict>\n</plist>\n";
}

// A folder of the test's own, outside the temporary folder the import
// writes to, removed with the object.
class BundleFolder {
 public:
  BundleFolder() : root_(UniqueInputPath("bundles")) { std::filesystem::create_directories(root_); }
  ~BundleFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BundleFolder(const BundleFolder&) = delete;
  BundleFolder& operator=(const BundleFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Writes `bytes` at `inside` (a '/'-separated path) below the root.
  void Add(const std::string& inside, const std::vector<uint8_t>& bytes) const {
    WriteBytes(root_ / std::filesystem::path(inside), bytes);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace pellucid::testing
