// pellucid-cli as a user runs it: a real process, its output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/input_path.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;
using testing::ScopedTempDir;

struct CliRun {
  int status;
  std::string out, err;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliTest : public ::testing::Test {
 protected:
  // Runs pellucid-cli with `args` (already shell-quoted); its temporary
  // files go to the watched folder `temp_`.
  CliRun Cli(const std::string& args) {
    const auto err_file = work_ / "stderr.txt";
    const std::string command = "TMPDIR='" + temp_.path().string() + "' " PELLUCID_CLI " " + args +
                                " 2>'" + err_file.string() + "'";
    CliRun run{};
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      run.out.append(buffer, got);
    run.status = WEXITSTATUS(::pclose(pipe));
    run.err = ReadText(err_file);
    return run;
  }

  std::string Projector(const std::string& name, std::vector<const char*> signatures) {
    ProjectorBuilder projector;
    for (const char* signature : signatures) {
      SwfMovieSpec spec;
      spec.signature = signature;
      spec.frame = {0, 6000, 0, 4000};
      spec.rate = 30;
      spec.shapes = {{{0, 100, 0, 100}, 1, 2, 3}};
      projector.Append(BuildSwfMovie(spec));
    }
    projector.WriteTo(work_ / name);
    return (work_ / name).string();
  }

  void TearDown() override {
    EXPECT_TRUE(temp_.Entries().empty()) << "temporary files left behind";
    std::filesystem::remove_all(work_);
  }

  std::filesystem::path work_ = [] {
    auto path = testing::UniqueInputPath("work");
    std::filesystem::create_directories(path);
    return path;
  }();
  ScopedTempDir temp_;
};

TEST_F(CliTest, ListsTheMoviesOfEachInput) {
  const auto input = Projector("demo.exe", {"CWS", "FWS"});
  const CliRun run = Cli("list '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 movies (plain projector)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("demo[0].swf  FWS  version 8"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("demo[1].swf  CWS  version 8"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("compressed  300x200 px  30 fps  1 frame  at offset 4096"),
            std::string::npos)
      << run.out;
}

TEST_F(CliTest, JsonListingReportsMoviesAndUnreadableInputs) {
  const auto input = Projector("demo.exe", {"FWS"});
  const CliRun run = Cli("list --json '" + input + "' '" + (work_ / "missing.exe").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("{\"index\": 0, \"label\": \"demo[0].swf\", \"signature\": \"FWS\", "
                         "\"version\": 8, \"declared_length\": "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"compressed\": false, \"rect_bits\": 14, \"x_min\": 0, \"x_max\": "
                         "6000, \"y_min\": 0, \"y_max\": 4000, \"frame_rate\": 30, "
                         "\"frame_count\": 1, \"offset\": 4096}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"kind\": \"plain\", \"error\": \"No such file or directory\", "
                         "\"movies\": []}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("missing.exe: No such file or directory"), std::string::npos);
}

TEST_F(CliTest, ExitStatusOneWhenNoMovieIsFound) {
  const auto input = Projector("empty.exe", {});
  EXPECT_EQ(Cli("list '" + input + "'").status, 1);
  EXPECT_EQ(Cli("extract '" + input + "'").status, 1);
}

TEST_F(CliTest, ExtractWritesIntoTheInputsFolderAndNeverOverwrites) {
  const auto input = Projector("game.exe", {"FWS", "CWS"});
  CliRun run = Cli("extract '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto folder = work_ / "game";
  EXPECT_TRUE(std::filesystem::exists(folder / "game[0].swf"));
  EXPECT_TRUE(std::filesystem::exists(folder / "game[1].swf"));

  std::ofstream(folder / "game[0].swf") << "mine";
  run = Cli("extract '" + input + "'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadText(folder / "game[0].swf"), "mine");
  EXPECT_NE(run.err.find("game[0].swf exists; not overwritten"), std::string::npos) << run.err;
}

TEST_F(CliTest, ExtractOnlyChosenMoviesIntoAGivenFolder) {
  const auto input = Projector("game.exe", {"FWS", "CWS"});
  const auto out = work_ / "out" / "deeper";
  CliRun run = Cli("extract --only 1 -o '" + out.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out / "game[0].swf"));
  EXPECT_TRUE(std::filesystem::exists(out / "game[1].swf"));
  EXPECT_NE(run.out.find("wrote " + (out / "game[1].swf").string()), std::string::npos);

  std::ofstream(work_ / "taken") << "a file, not a folder";
  run = Cli("extract -o '" + (work_ / "taken").string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("taken: cannot create folder: File exists"), std::string::npos) << run.err;

  run = Cli("extract --only 5 -o '" + out.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no movie number 5 (2 found)"), std::string::npos) << run.err;
}

TEST_F(CliTest, ListsRarPackagedProjectorsWithTheirMembers) {
  SwfMovieSpec spec;
  spec.frame = {0, 2000, 0, 2000};
  std::vector<uint8_t> member = {1, 2, 3, 4, 5};
  const auto movie = BuildSwfMovie(spec);
  member.insert(member.end(), movie.begin(), movie.end());
  ProjectorBuilder projector(96256);
  projector.Append(rar_writer::BuildArchiveFromMembers({{"Intro.SWF", member}}, true));
  projector.WriteTo(work_ / "packed.exe");
  const CliRun run = Cli("list --json '" + (work_ / "packed.exe").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"kind\": \"rar\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"member\": \"Intro.SWF\", \"offset\": 5}"), std::string::npos)
      << run.out;
}

TEST_F(CliTest, UsageErrorsAndHelp) {
  EXPECT_EQ(Cli("").status, 0);
  EXPECT_EQ(Cli("--version").status, 0);
  const CliRun bad = Cli("list --bogus x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown option: --bogus"), std::string::npos);
  EXPECT_EQ(Cli("list").status, 2);
  EXPECT_EQ(Cli("extract --only 1,x a.exe").status, 2);
}

}  // namespace
}  // namespace pellucid
