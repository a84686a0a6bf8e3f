#include "platform/temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/file_error.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ScopedTempDir;

TEST(TempFilesTest, ChoosesFirstFreeNumber) {
  ScopedTempDir dir;
  EXPECT_EQ(MakeTempFileName("~tmp", "swf"), dir.path() / "~tmp0.swf");
  std::ofstream(dir.path() / "~tmp0.swf") << "x";
  EXPECT_EQ(MakeTempFileName("~tmp", "swf"), dir.path() / "~tmp1.swf");
  EXPECT_EQ(MakeTempFileName("", ""), dir.path() / "~0.tmp");
}

TEST(TempFilesTest, CreationSkipsTakenNamesAndReusesFreedOnes) {
  ScopedTempDir dir;
  std::ofstream(dir.path() / "~tmp0.swf") << "left over";
  auto first = CreateTempFile("~tmp", "swf");
  auto second = CreateTempFile("~tmp", "swf");
  EXPECT_EQ(first.path, dir.path() / "~tmp1.swf");
  EXPECT_EQ(second.path, dir.path() / "~tmp2.swf");
  first.file.reset();
  EXPECT_TRUE(RemoveTempFile(first.path));
  EXPECT_EQ(CreateTempFile("~tmp", "swf").path, dir.path() / "~tmp1.swf");
}

TEST(TempFilesTest, NeverFollowsADanglingSymbolicLink) {
  ScopedTempDir dir;
  const auto target = dir.path() / "victim";
  ASSERT_EQ(::symlink(target.c_str(), (dir.path() / "~0.rar").c_str()), 0);
  auto created = CreateTempFile("~", "rar");
  EXPECT_EQ(created.path, dir.path() / "~1.rar");
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(TempFilesTest, RemovingAMissingFileSucceeds) {
  ScopedTempDir dir;
  EXPECT_TRUE(RemoveTempFile(dir.path() / "~tmp9.swf"));
}

TEST(TempFilesTest, UnwritableFolderRaisesFileError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root can write to any folder";
  ScopedTempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
  EXPECT_THROW(CreateTempFile("~tmp", "swf"), FileError);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace pellucid
