// The movie list owns its movies' temporary files: whoever holds the list
// last deletes them, whichever way it lets go.
#include "core/movie_list.h"

#include <gtest/gtest.h>

#include "sample/swf_writer.h"
#include "tests/testing/projector_scan_test.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;

class MovieListTest : public testing::ProjectorScanTest {
 protected:
  // One uncompressed and one compressed movie, the latter with an exact
  // copy: three files.
  MovieList ScanTwoMovies() {
    options_.keep_exact_copies = true;
    ProjectorBuilder projector;
    for (const char* signature : {"FWS", "CWS"}) {
      SwfMovieSpec spec;
      spec.signature = signature;
      projector.Append(BuildSwfMovie(spec));
    }
    MovieList list = Scan(projector);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(temp_.Entries().size(), 3u);
    return list;
  }
};

TEST_F(MovieListTest, FilesGoWithTheLastHolderOfTheList) {
  {
    MovieList list = ScanTwoMovies();
    MovieList moved = std::move(list);
    EXPECT_TRUE(list.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(temp_.Entries().size(), 3u) << "a move keeps the files";
  }
  EXPECT_TRUE(temp_.Entries().empty()) << "going out of scope deletes them";

  MovieList list = ScanTwoMovies();
  list = MovieList();
  EXPECT_TRUE(temp_.Entries().empty()) << "assigning over the list deletes its files";

  list = ScanTwoMovies();
  list.truncate(1);
  EXPECT_EQ(temp_.Entries(), std::vector<std::string>{list[0].temp_path.filename().string()});
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

}  // namespace
}  // namespace pellucid
