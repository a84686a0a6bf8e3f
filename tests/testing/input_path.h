// Test helper: a path for a test's input file outside the temporary folder
// the code under test writes to, unique per process and test, since CTest
// runs tests in parallel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/testing/this_process.h"

namespace pellucid::testing {

inline std::filesystem::path UniqueInputPath(const std::string& file_name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test_name = test ? test->name() : "none";
  return std::filesystem::path(::testing::TempDir()) /
         ("pellucid-" + std::to_string(ThisProcessId()) + "-" + test_name + "-" + file_name);
}

}  // namespace pellucid::testing
