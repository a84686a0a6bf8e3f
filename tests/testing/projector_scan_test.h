// Test fixture: imports a projector built in the test from an input file kept
// outside the temporary folder, which the fixture redirects so that every
// file the import leaves behind can be seen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/file_image.h"
#include "core/projector_import.h"
#include "tests/testing/input_path.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::testing {

// `bytes` as the image of an input read into memory, for the scans.
inline FileImage ImageOf(const std::vector<uint8_t>& bytes) {
  FileImage image;
  image.bytes.reset(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), image.bytes.get());
  image.size = static_cast<uint32_t>(bytes.size());
  return image;
}

class ProjectorScanTest : public ::testing::Test {
 protected:
  // The movies of the projector, as the import of the two programs finds
  // them with `options_`.
  MovieList Scan(const ProjectorBuilder& projector) { return Import(projector).movies; }
  ImportResult Import(const ProjectorBuilder& projector) {
    projector.WriteTo(input_);
    ImportResult result = ImportProjector(input_, options_);
    EXPECT_TRUE(result.readable);
    return result;
  }
  ~ProjectorScanTest() override { std::filesystem::remove(input_); }

  ImportOptions options_;
  // Named before TMPDIR is redirected, so inputs stay out of the watched folder.
  std::filesystem::path input_ = UniqueInputPath("pellucid-scan-input.exe");
  ScopedTempDir temp_;
};

}  // namespace pellucid::testing
