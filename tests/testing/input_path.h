// Test helper: a path for a test's input file outside the temporary folder
// the code under test writes to, unique per process and test, since CTest
// runs tests in parallel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace pellucid::testing {

// Tells this test process from others running at the same time.
inline const std::string& ProcessTag() {
  static const std::string tag = std::to_string(std::random_device()());
  return tag;
}

inline std::filesystem::path UniqueInputPath(const std::string& file_name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test_name = test ? test->name() : "none";
  return std::filesystem::path(::testing::TempDir()) /
         ("pellucid-" + ProcessTag() + "-" + test_name + "-" + file_name);
}

}  // namespace pellucid::testing
