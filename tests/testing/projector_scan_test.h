// Test fixture: scans a projector built in the test from an input file kept
// outside the temporary folder, which the fixture redirects so that every
// file the scan leaves behind can be seen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "core/projector_scanner.h"
#include "tests/testing/input_path.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::testing {

class ProjectorScanTest : public ::testing::Test {
 protected:
  MovieList Scan(const ProjectorBuilder& projector) {
    projector.WriteTo(input_);
    MovieList list;
    EXPECT_TRUE(ScanProjector(input_, &list));
    return list;
  }
  ~ProjectorScanTest() override { std::filesystem::remove(input_); }

  // Named before TMPDIR is redirected, so inputs stay out of the watched folder.
  std::filesystem::path input_ = UniqueInputPath("pellucid-scan-input.exe");
  ScopedTempDir temp_;
};

}  // namespace pellucid::testing
