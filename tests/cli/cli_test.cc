// pellucid-cli as a user runs it: a real process, its output and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cli/sha256.h"
#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/bundle_builder.h"
#include "tests/testing/elf_builder.h"
#include "tests/testing/hostile_projectors.h"
#include "tests/testing/input_path.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"
#include "tests/testing/test_movies.h"
#include "tests/testing/zip_builder.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;
using testing::ScopedTempDir;

// Runs the built command-line program as a child process through a shell and compares its exit
// status, standard output, standard error and written files with exact expected text. The fixture
// gives each test a work folder for inputs and results and a separate temporary folder, which must
// be empty again when the test ends. A test usually builds projector files with the test builders,
// passes their paths to Cli() and then reads the captured run or the files on disk. Helpers
// further down turn folder trees, manifests and JSON Lines listings into values that can be
// compared whole.
struct CliRun {
  // In these tests 0 means success, 1 that no movie was found, and 2 that some input, movie or
  // argument failed, even if other inputs went well.
  int status;
  std::string out, err;
};

// Reads through stream buffer iterators, so white space and newlines are kept. A file that cannot
// be opened gives an empty string rather than an error, so a comparison with "" also holds for a
// missing file.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliTest : public ::testing::Test {
 protected:
  // Runs pellucid-cli with `args` (already shell-quoted); its temporary
  // files go to the watched folder `temp_`.
  CliRun Cli(const std::string& args, const std::string& wrapper = "") {
    // Standard error goes to a file because popen carries only one stream. The file lies in the
    // work folder, so a test that compares the whole contents of that folder has to delete it
    // after each run.
    const auto err_file = work_ / "stderr.txt";
    // The wrapper stands between the TMPDIR assignment and the program, so "env -C", "timeout" or
    // "prlimit" inherits the variable and hands it on. A wrapper must end in a space, or it would
    // run into the program's path. The shell opens the error file before the wrapper starts, so a
    // change of folder by the wrapper does not move it.
    const std::string command = "TMPDIR='" + temp_.path().string() + "' " + wrapper +
                                PELLUCID_CLI " " + args + " 2>'" + err_file.string() + "'";
    CliRun run{};
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // The pipe is drained to its end before pclose. Closing it early could stop the program with a
    // broken pipe, and waiting without reading could block it once the pipe is full.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      run.out.append(buffer, got);
    // pclose waits for the command to end, so the error file is complete when it is read next.
    run.status = WEXITSTATUS(::pclose(pipe));
    run.err = ReadText(err_file);
    return run;
  }

  // Builds a projector in the work folder with one movie for each signature, stored in the order
  // given, and returns its path. An empty list gives a file without movies. Tests that need the
  // file in another folder rename it afterwards.
  std::string Projector(const std::string& name, std::vector<const char*> signatures) {
    ProjectorBuilder projector;
    for (const char* signature : signatures) {
      SwfMovieSpec spec;
      spec.signature = signature;
      // SWF measures in twips, 20 to a pixel: 6000 by 4000 is listed as 300x200 px.
      spec.frame = {0, 6000, 0, 4000};
      spec.rate = 30;
      spec.shapes = {{{0, 100, 0, 100}, 1, 2, 3}};
      projector.Append(BuildSwfMovie(spec));
    }
    projector.WriteTo(work_ / name);
    return (work_ / name).string();
  }

  void TearDown() override {
    // Checked after every test on this fixture, including those where the program fails or stops
    // early, so each of them also tests the clean-up. A derived fixture that overrides TearDown
    // has to call this one to keep the check.
    EXPECT_TRUE(temp_.Entries().empty()) << "temporary files left behind";
    std::filesystem::remove_all(work_);
  }

  // Made while the fixture is constructed, so the folder already exists when a derived SetUp or
  // the test body uses it.
  std::filesystem::path work_ = [] {
    auto path = testing::UniqueInputPath("work");
    std::filesystem::create_directories(path);
    return path;
  }();
  // Kept apart from work_, so that a leftover temporary file cannot be mistaken for an input or a
  // result.
  ScopedTempDir temp_;
};

TEST_F(CliTest, ListsTheMoviesOfEachInput) {
  // The compressed movie is stored first on purpose: numbering does not follow the position in the
  // file here. The FWS movie is expected as number 0, and the CWS movie, although it starts at
  // offset 4096, as number 1.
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
  // One good and one missing input in the same run: the good one is still listed in full, while
  // the missing one turns the exit status into 2.
  const CliRun run = Cli("list --json '" + input + "' '" + (work_ / "missing.exe").string() + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("{\"index\": 0, \"label\": \"demo[0].swf\", \"signature\": \"FWS\", "
                         "\"version\": 8, \"declared_length\": "),
            std::string::npos)
      << run.out;
  // The frame rectangle uses the smallest signed width that fits its largest value: 6000 lies
  // between 4096 and 8192, so it needs 13 bits and a sign bit, which makes the expected 14.
  EXPECT_NE(run.out.find("\"compressed\": false, \"rect_bits\": 14, \"x_min\": 0, \"x_max\": "
                         "6000, \"y_min\": 0, \"y_max\": 4000, \"frame_rate\": 30, "
                         "\"frame_count\": 1, \"offset\": 4096, \"sha256\": \""),
            std::string::npos)
      << run.out;
  // An input that cannot be read still gets an entry, with an error and an empty list of movies,
  // so a reader of the JSON finds every input it asked about.
  EXPECT_NE(run.out.find("\"kind\": \"plain\", \"error\": \"No such file or directory\", "
                         "\"movies\": []}"),
            std::string::npos)
      << run.out;
  // One line for the problem, in the command line's own words.
  EXPECT_EQ(run.err,
            "pellucid-cli: " + (work_ / "missing.exe").string() + ": No such file or directory\n");
  // A pattern that matched nothing, left as typed, says so.
  const CliRun pattern = Cli("list '" + (work_ / "none*.exe").string() + "'");
  // The single quotes keep the shell from expanding the pattern, so the program receives the star
  // itself and can tell a pattern without matches from a plain missing file.
  EXPECT_EQ(pattern.status, 2);
  EXPECT_EQ(pattern.err, "pellucid-cli: " + (work_ / "none*.exe").string() + ": no file matches\n");
  // The hash is that of the bytes extract writes.
  ASSERT_EQ(Cli("extract -q '" + input + "'").status, 0);
  // Hashes the extracted file and looks for that value in the earlier listing, which ties the two
  // commands together without a fixed digest in the test.
  const std::string sha = cli::FileSha256(work_ / "demo" / "demo[0].swf");
  EXPECT_NE(run.out.find("\"sha256\": \"" + sha +
                         "\", \"compression\": \"none\", "
                         "\"found_by\": \"signature\", \"layout\": \"signature\", "
                         "\"stored_length\": "),
            std::string::npos)
      << run.out;
}

// Checks the hash helper against published digests first, because other tests use it to judge the
// hashes the program prints.
TEST(Sha256Test, KnownAnswers) {
  const auto path = testing::UniqueInputPath("sha.txt");
  for (const auto& [text, digest] : std::vector<std::pair<std::string, std::string>>{
           {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
           {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
           // read in several pieces
           {std::string(1000000, 'a'),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}}) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is hashed. Truncation matters because all three texts use the same path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(cli::FileSha256(path), digest);
  }
  std::filesystem::remove(path);
}

// An input that was read but holds no movie has a status of its own, so a script can tell it from
// a failure, which is 2.
TEST_F(CliTest, ExitStatusOneWhenNoMovieIsFound) {
  const auto input = Projector("empty.exe", {});
  EXPECT_EQ(Cli("list '" + input + "'").status, 1);
  EXPECT_EQ(Cli("extract '" + input + "'").status, 1);
}

TEST_F(CliTest, ExtractWritesIntoTheInputsFolderAndNeverOverwrites) {
  const auto input = Projector("game.exe", {"FWS", "CWS"});
  CliRun run = Cli("extract '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // Without -o the movies go into a folder beside the input, named after it without its extension:
  // game.exe gives game/.
  const auto folder = work_ / "game";
  EXPECT_TRUE(std::filesystem::exists(folder / "game[0].swf"));
  EXPECT_TRUE(std::filesystem::exists(folder / "game[1].swf"));

  // Again: the same bytes are already there, which is no failure.
  run = Cli("extract '" + input + "'");
  // A second run compares contents, not just names: a file that already holds the same bytes
  // counts as done, so an interrupted batch can simply be started again.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("already there " + (folder / "game[1].swf").string()), std::string::npos)
      << run.out;

  // Another file in the way is kept, and the movie not written is a failure.
  std::ofstream(folder / "game[0].swf") << "mine";
  run = Cli("extract '" + input + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(ReadText(folder / "game[0].swf"), "mine");
  EXPECT_NE(run.err.find("warning: " + (folder / "game[0].swf").string() +
                         " exists with other content; not overwritten"),
            std::string::npos)
      << run.err;
  // The three counts add up to the number of movies: game[1].swf is unchanged and counts as
  // already there, game[0].swf as not written.
  EXPECT_NE(run.err.find("2 movies: 0 written, 1 already there, 1 not written"), std::string::npos)
      << run.err;
}

// Inputs of the same name in different folders each get their own folder
// under -o, so none of their movies is lost; a rerun finds them all there.
TEST_F(CliTest, InputsOfTheSameNameKeepTheirMoviesApartUnderOneOutputFolder) {
  // The projectors are built under different names in the work folder and then moved, so both
  // inputs end up with the same file name in folders of their own.
  for (const char* folder : {"a", "b"}) std::filesystem::create_directories(work_ / folder);
  std::filesystem::rename(Projector("one.exe", {"FWS", "CWS"}), work_ / "a" / "game.exe");
  std::filesystem::rename(Projector("two.exe", {"CWS", "FWS", "FWS"}), work_ / "b" / "game.exe");
  const auto out = work_ / "out";
  const auto manifest = work_ / "manifest.jsonl";
  const std::string command = "extract -j 2 -r -o '" + out.string() + "' --manifest '" +
                              manifest.string() + "' '" + (work_ / "a").string() + "' '" +
                              (work_ / "b").string() + "'";
  CliRun run = Cli(command);
  EXPECT_EQ(run.status, 0) << run.err;
  // Under -o the path of an absolute input is repeated below the output folder. relative_path()
  // drops the leading slash; without that, the path join would discard `out` and yield the input's
  // own folder.
  const auto a = out / work_.relative_path() / "a" / "game";
  const auto b = out / work_.relative_path() / "b" / "game";
  std::string expected_out;
  // The two inputs hold different numbers of movies, 2 and 3, so movies put in the wrong folder
  // would change the expected paths and not only the contents.
  for (const auto& [folder, count] : {std::pair{a, 2}, std::pair{b, 3}}) {
    for (int i = 0; i < count; ++i) {
      const auto movie = folder / ("game[" + std::to_string(i) + "].swf");
      EXPECT_TRUE(std::filesystem::exists(movie)) << movie;
      expected_out += "wrote " + movie.string() + "\n";
      EXPECT_NE(ReadText(manifest).find("\"output\": \"" + movie.string() + "\""),
                std::string::npos);
    }
  }
  // Compares the whole output, so with two jobs the lines must still follow the order of the
  // inputs and then of the movies, whichever job finishes first.
  EXPECT_EQ(run.out, expected_out) << "every movie, in index order";
  EXPECT_NE(run.err.find("5 movies: 5 written, 0 already there, 0 not written"), std::string::npos)
      << run.err;

  run = Cli(command);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("5 movies: 0 written, 5 already there, 0 not written"), std::string::npos)
      << run.err;

  // Appends to a movie that only the second input has: number 2 exists under b alone. One changed
  // file is enough to make the rerun fail with status 2.
  std::ofstream(b / "game[2].swf", std::ios::app) << "changed";
  run = Cli(command);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("game[2].swf exists with other content; not overwritten"),
            std::string::npos)
      << run.err;
}

// Two inputs whose folders would be one: the second, in the order given,
// gets "name (2)", so neither input's movies land among the other's.
TEST_F(CliTest, InputsThatWouldShareAnOutputFolderGetNumberedFolders) {
  const auto a = work_ / "a";
  for (const auto& folder : {a, work_ / "b" / "a"}) std::filesystem::create_directories(folder);
  // The inputs can be told apart by signature and count: the first of each case holds one CWS
  // movie, the second two FWS movies. A swap of the folders would therefore show in the files.
  std::filesystem::rename(Projector("1.exe", {"CWS"}), a / "game.exe");
  std::filesystem::rename(Projector("2.exe", {"FWS", "FWS"}), a / "game.dat");
  std::filesystem::rename(Projector("3.exe", {"FWS", "FWS"}), work_ / "b" / "a" / "game.exe");
  const auto out1 = work_ / "out1";
  const auto out2 = work_ / "out2";
  // Each case names the folder to run in, the inputs in order, and where each one's movies must
  // land. In the last case "../a/game.exe" and "a/game.exe", seen from b, are different files, but
  // both become a/game once ".." is dropped.
  const struct {
    std::string what;
    std::filesystem::path cwd;
    std::vector<std::string> inputs;
    std::filesystem::path out_dir;        // empty: no -o
    std::filesystem::path first, second;  // where each input's movies go
  } cases[] = {
      {"side by side: both are named \"game\" beside themselves",
       work_,
       {(a / "game.exe").string(), (a / "game.dat").string()},
       "",
       a / "game",
       a / "game (2)"},
      {"side by side under -o: both keep the path given, less the extension",
       work_,
       {(a / "game.exe").string(), (a / "game.dat").string()},
       out1,
       out1 / a.relative_path() / "game",
       out1 / a.relative_path() / "game (2)"},
      {"two files under -o, one path once \"..\" is left out",
       work_ / "b",
       {"../a/game.exe", "a/game.exe"},
       out2,
       out2 / "a" / "game",
       out2 / "a" / "game (2)"},
  };
  // The cases share one tree and do not clean up between them, so their result folders must not
  // overlap: the first writes beside the inputs, the others into out1 and out2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string args = "extract";
    if (!c.out_dir.empty()) args += " -o '" + c.out_dir.string() + "'";
    for (const auto& input : c.inputs) args += " '" + input + "'";
    // The run needs its own current folder because relative inputs are resolved against it, and
    // the last case depends on that.
    const CliRun run = Cli(args, "env -C '" + c.cwd.string() + "' ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + (c.first / "game[0].swf").string() + "\nwrote " +
                           (c.second / "game[0].swf").string() + "\nwrote " +
                           (c.second / "game[1].swf").string() + "\n");
    // The first three bytes are the movie's signature, which shows which input the file came from.
    // If the file is missing the text is empty and the comparison fails without an exception.
    EXPECT_EQ(ReadText(c.first / "game[0].swf").substr(0, 3), "CWS");
    EXPECT_EQ(ReadText(c.second / "game[0].swf").substr(0, 3), "FWS");
  }
}

// Every regular file below `folder`, as paths relative to it.
std::set<std::filesystem::path> FilesBelow(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> files;
  // Folder links are not entered, and empty folders leave no trace in the result. The folder
  // itself must exist, or the iterator throws.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(folder));
  }
  return files;
}

// Under -o each input's movies land in a folder of their own inside the
// output folder, wherever the input's path leads: ".." in it is left out,
// the files of one walked folder keep their folders below it, and a name
// that would read as "." or ".." gets "_" for its dots. Nothing is written
// anywhere else.
TEST_F(CliTest, EveryInputGetsAFolderOfItsOwnInsideTheOutputFolder) {
  // The runs start one level below the work folder, so that an input can lie outside the current
  // folder and anything written there by mistake is still inside the tree being compared.
  const auto cwd = work_ / "w";
  for (const auto& folder : {work_ / "x", cwd / "b", cwd / "tree" / "a", cwd / "tree" / "b"})
    std::filesystem::create_directories(folder);
  std::filesystem::rename(Projector("1.exe", {"FWS"}), work_ / "x" / "game.exe");
  std::filesystem::rename(Projector("2.exe", {"CWS"}), cwd / "b" / "game.exe");
  std::filesystem::rename(Projector("3.exe", {"FWS"}), cwd / "tree" / "a" / "game.exe");
  std::filesystem::rename(Projector("4.exe", {"CWS"}), cwd / "tree" / "b" / "game.exe");
  // The last dot starts the extension, so "...exe" has the name ".." and ".exe" has an empty name.
  // Used as they are, these would point to the parent folder or to the output folder itself; the
  // cases below expect the folders "__" and "_" instead.
  std::filesystem::rename(Projector("5.exe", {"FWS"}), cwd / "...exe");
  std::filesystem::rename(Projector("6.exe", {"CWS"}), cwd / ".exe");
  std::filesystem::remove(work_ / "stderr.txt");
  // The starting state of the whole work folder. Each case is measured against it, and the
  // clean-up uses it to tell inputs from results.
  const std::set<std::filesystem::path> inputs = FilesBelow(work_);
  // A ".." cancels the folder before it, and only what still climbs is dropped:
  // "b/../../x/game.exe" becomes "../x/game.exe" and then x/game, without a trace of b. A file
  // named twice counts as two inputs, so the one met in the walk takes "game" and the repeat gets
  // "game (2)".
  const struct {
    std::string what;
    std::string args;                 // run in `cwd`
    std::vector<std::string> movies;  // written, in order, relative to `cwd`
  } cases[] = {
      {"climbs out, beside another",
       "-o out ../x/game.exe b/game.exe",
       {"out/x/game/game[0].swf", "out/b/game/game[0].swf"}},
      {"climbs out through a folder it names",
       "-o out b/../../x/game.exe b/game.exe",
       {"out/x/game/game[0].swf", "out/b/game/game[0].swf"}},
      {"climbs out, walked alone", "-r -o out ../x", {"out/x/game/game[0].swf"}},
      {"one folder walked",
       "-r -o out tree",
       {"out/tree/a/game/game[0].swf", "out/tree/b/game/game[0].swf"}},
      {"one folder walked from outside",
       "-r -o out ../w/tree",
       {"out/w/tree/a/game/game[0].swf", "out/w/tree/b/game/game[0].swf"}},
      {"a walked file named again",
       "-r -o out tree tree/a/game.exe",
       {"out/tree/a/game/game[0].swf", "out/tree/b/game/game[0].swf",
        "out/tree/a/game (2)/game[0].swf"}},
      {"a name of dots before its extension",
       "-o out b/game.exe ...exe",
       {"out/b/game/game[0].swf", "out/__/..[0].swf"}},
      {"a name of dots before its extension, without -o", "...exe", {"__/..[0].swf"}},
      {"a name that is only an extension",
       "-o out b/game.exe .exe",
       {"out/b/game/game[0].swf", "out/_/[0].swf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = Cli("extract " + c.args, "env -C '" + cwd.string() + "' ");
    // Cli() leaves its error file in the work folder; it would otherwise count as an unexpected
    // file below.
    std::filesystem::remove(work_ / "stderr.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string wrote;
    std::set<std::filesystem::path> files = inputs;
    for (const auto& movie : c.movies) {
      wrote += "wrote " + movie + "\n";
      // Movies are written relative to the current folder w, while the comparison starts one level
      // higher, hence the prefix.
      files.insert("w" / std::filesystem::path(movie));
    }
    EXPECT_EQ(run.out, wrote);
    // Equality of the whole sets shows three things at once: each expected movie exists, no input
    // has vanished, and no file was written elsewhere, not even outside the output folder.
    EXPECT_EQ(FilesBelow(work_), files);
    // A case that went wrong leaves nothing behind for the next.
    for (const auto& file : FilesBelow(work_)) {
      // FilesBelow returned a finished set, so deleting files here does not disturb the loop. A
      // movie left over would be reported as already there in the next case instead of written.
      if (inputs.count(file) == 0) std::filesystem::remove(work_ / file);
    }
    // Takes away the folders emptied above too, so each case starts without an output folder.
    for (const auto& folder : {cwd / "out", cwd / "__"}) std::filesystem::remove_all(folder);
  }
}

TEST_F(CliTest, ExtractOnlyChosenMoviesIntoAGivenFolder) {
  const auto input = Projector("game.exe", {"FWS", "CWS"});
  // Neither of the two folder levels exists yet, so extract has to create both. A single file
  // named directly puts its movies straight into the -o folder, without the folder of its own that
  // several inputs or a walk get.
  const auto out = work_ / "out" / "deeper";
  CliRun run = Cli("extract --only 1 -o '" + out.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out / "game[0].swf"));
  // The chosen movie keeps its number from the full listing: number 1 alone is still written as
  // game[1].swf, not as game[0].swf.
  EXPECT_TRUE(std::filesystem::exists(out / "game[1].swf"));
  EXPECT_NE(run.out.find("wrote " + (out / "game[1].swf").string()), std::string::npos);

  // A regular file where the output folder should be: creating the folder fails, and the message
  // carries the system's reason.
  std::ofstream(work_ / "taken") << "a file, not a folder";
  run = Cli("extract -o '" + (work_ / "taken").string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("taken: cannot create folder: File exists"), std::string::npos) << run.err;

  // Numbers start at 0, so with two movies the highest valid choice is 1. A number beyond that is
  // an error instead of an empty success.
  run = Cli("extract --only 5 -o '" + out.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no movie number 5 (2 found)"), std::string::npos) << run.err;

  const auto both = work_ / "both";
  // The list of numbers is treated as a set: "1,0,1" writes movie 0 and then movie 1, each once.
  run = Cli("extract --only 1,0,1 -o '" + both.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + (both / "game[0].swf").string() + "\nwrote " +
                         (both / "game[1].swf").string() + "\n")
      << "in movie order, each once";
}

TEST_F(CliTest, ListsRarPackagedProjectorsWithTheirMembers) {
  SwfMovieSpec spec;
  spec.frame = {0, 2000, 0, 2000};
  ProjectorBuilder projector(96256);
  projector.Append(rar_writer::BuildArchiveFromMembers(
      {{"Intro.SWF", testing::MemberDataWith(BuildSwfMovie(spec))}}, true));
  projector.WriteTo(work_ / "packed.exe");
  const CliRun run = Cli("list --json '" + (work_ / "packed.exe").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"kind\": \"rar\""), std::string::npos) << run.out;
  // The offset counts from the start of the unpacked member, not of the projector: the test data
  // put five bytes in front of the movie.
  EXPECT_NE(run.out.find("\"member\": \"Intro.SWF\", \"offset\": 5, \"sha256\": \""),
            std::string::npos)
      << run.out;
}

// A collection: projectors in nested folders, a file without movies, a name
// that is not UTF-8, a FIFO, a link to a projector, and a link loop.
class CliBatchTest : public CliTest {
 protected:
  void SetUp() override {
    // The projectors are built in the work folder and moved into the tree, so the tree holds just
    // the entries set up here. Its regular files hold 2, 1, 1 and 0 movies; the tests below rely
    // on these four files and four movies.
    tree_ = work_ / "tree";
    std::filesystem::create_directories(tree_ / "b" / "deep");
    std::filesystem::rename(Projector("one.exe", {"FWS", "CWS"}), tree_ / "a.exe");
    std::filesystem::rename(Projector("two.exe", {"CWS"}), tree_ / "b" / "deep" / "c.exe");
    std::filesystem::rename(Projector("three.exe", {"FWS"}), tree_ / "b" / "\xff\xfe.exe");
    std::ofstream(tree_ / "b" / "readme.txt") << "no movie here";
    // A walk that opened this pipe would wait for a writer that never comes. Its name ends in .exe
    // so that only its file type, not its extension, can be the reason to skip it.
    ASSERT_EQ(::mkfifo((tree_ / "b" / "pipe.exe").c_str(), 0600), 0);
    // The target is read relative to the folder of the link, b, so ".." leads back to the tree
    // itself and makes an endless loop for a walk that follows links blindly.
    std::filesystem::create_directory_symlink("..", tree_ / "b" / "loop");
    // The target of the link lies outside the tree, so a walk can reach this projector only by
    // following the link.
    std::filesystem::rename(Projector("linked.exe", {"FWS"}), work_ / "linked.exe");
    std::filesystem::create_symlink(work_ / "linked.exe", tree_ / "link.exe");
  }
  std::filesystem::path tree_;
};

// The "input" fields of a JSON Lines listing, in order.
std::vector<std::string> Inputs(const std::string& jsonl) {
  std::vector<std::string> inputs;
  std::istringstream lines(jsonl);
  for (std::string line; std::getline(lines, line);) {
    // 11 is the length of the searched text, so `start` is the first character of the value. Every
    // line must hold the field. The value is cut at the next quote and its escapes stay as they
    // are, so expected paths have to be written in escaped form.
    const size_t start = line.find("{\"input\": \"") + 11;
    inputs.push_back(line.substr(start, line.find('"', start) - start));
  }
  return inputs;
}

TEST_F(CliBatchTest, WalksRegularFilesOnlyAndFollowsLinksOnlyWhenAsked) {
  // "timeout": a FIFO opened for reading would block for ever.
  const CliRun run = Cli("list --jsonl -r '" + tree_.string() + "'", "timeout 60 ");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string t = tree_.string();
  EXPECT_EQ(Inputs(run.out),
            (std::vector<std::string>{t + "/a.exe", t + "/b/deep/c.exe", t + "/b/readme.txt",
                                      t + "/b/\\udcff\\udcfe.exe"}))
      << run.out;
  // The pipe and both links are not even counted as tried. The four movies come from three files,
  // 2 + 1 + 1, and the text file without movies does not change the exit status.
  EXPECT_NE(run.err.find("4 files tried, 3 with movies (4 movies), 1 without"), std::string::npos)
      << run.err;
  // A carriage return is how a progress line redraws itself on a terminal; here standard error is
  // a file, so none may appear.
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << "progress on a file";

  // With -L the link is followed, and the loop back to the tree walked once.
  const CliRun linked = Cli("list --jsonl -r -L '" + tree_.string() + "'", "timeout 60 ");
  EXPECT_EQ(linked.status, 0) << linked.err;
  const auto inputs = Inputs(linked.out);
  // The four files of the plain walk and the linked projector make five. A second pass through the
  // loop would list the same files again and raise the number.
  EXPECT_EQ(inputs.size(), 5u) << linked.out;
  EXPECT_EQ(std::count(inputs.begin(), inputs.end(), t + "/link.exe"), 1);
}

// The text names a file whose name is not UTF-8 with its bytes escaped.
TEST_F(CliBatchTest, ParallelInputsKeepTheirOrderAndTextEscapesNonUtf8FileNames) {
  const CliRun one = Cli("list -j 1 -r '" + tree_.string() + "'");
  const CliRun two = Cli("list -j 3 -r -q '" + tree_.string() + "'");
  EXPECT_EQ(one.status, 0) << one.err;
  // One job and three jobs must give the same bytes on standard output. Only the second run is
  // quiet, so this also shows that -q leaves the listing itself alone.
  EXPECT_EQ(one.out, two.out);
  EXPECT_NE(one.out.find("/b/\\xff\\xfe.exe: 1 movie"), std::string::npos) << one.out;
  // The raw byte must be gone from the whole output, not only be accompanied by its escaped form.
  EXPECT_EQ(one.out.find('\xff'), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("readme.txt"), std::string::npos) << "files without movies are counted";
  EXPECT_EQ(two.err, "") << "--quiet drops the count";
}

TEST_F(CliBatchTest, ManifestHashesMatchTheWrittenFiles) {
  const auto out = work_ / "out";
  const auto manifest = work_ / "manifest.jsonl";
  const CliRun run = Cli("extract -q -j 2 -r -o '" + out.string() + "' --manifest '" +
                         manifest.string() + "' '" + tree_.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(ReadText(manifest));
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const size_t at = line.find("\"output\": \"") + 11;
    std::string name = line.substr(at, line.find('"', at) - at);
    // Bytes that are not UTF-8 come as lone surrogate escapes.
    for (size_t escape; (escape = name.find("\\udc")) != std::string::npos;)
      name.replace(escape, 6, 1,
                   static_cast<char>(std::stoi(name.substr(escape + 4, 2), nullptr, 16)));
    const std::filesystem::path written = name;
    // A search from the back limited to position 0 is a test for "starts with". The slash keeps a
    // sibling folder such as out2 from passing as out.
    EXPECT_EQ(written.string().rfind(out.string() + "/", 0), 0u) << line;
    // The comma closes the number; without it a size of 12 would also match 123.
    EXPECT_NE(line.find("\"size\": " + std::to_string(std::filesystem::file_size(written)) + ","),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"sha256\": \"" + cli::FileSha256(written) + "\"}"), std::string::npos)
        << line;
  }
  // One line for each movie, 2 + 1 + 1. The pipe, the links and the text file add none.
  EXPECT_EQ(count, 4u);
  // The opposite direction: the number of files on disk must match the manifest, so no file may be
  // written without a line for it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 4u);
}

TEST_F(CliTest, UnreadableFileInAWalkIsOneError) {
  // Permission bits do not stop root, so the locked file would be read and the expected error
  // would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::filesystem::create_directory(work_ / "tree");
  std::filesystem::rename(Projector("ok.exe", {"FWS"}), work_ / "tree" / "ok.exe");
  std::ofstream(work_ / "tree" / "locked.exe") << "secret";
  // The file can still be deleted at the end, because deleting depends on the permissions of its
  // folder and not on its own.
  std::filesystem::permissions(work_ / "tree" / "locked.exe", std::filesystem::perms::none);
  const CliRun run = Cli("list -q -r '" + (work_ / "tree").string() + "'");
  EXPECT_EQ(run.status, 2);
  // With -q the count is dropped, so the whole of standard error is this one line. The readable
  // neighbour is still listed, which shows that the walk goes on after the error.
  EXPECT_EQ(run.err,
            "pellucid-cli: " + (work_ / "tree" / "locked.exe").string() + ": Permission denied\n");
  EXPECT_NE(run.out.find("ok.exe: 1 movie"), std::string::npos);
}

// A projector with one movie of each kind, the last one found only by the
// trailer; returns the stored bytes of each, in listing order.
std::vector<std::vector<uint8_t>> WriteProjectorOfEveryKind(const std::filesystem::path& path) {
  SwfMovieSpec spec;
  const auto plain = BuildSwfMovie(spec);
  // Compressed as no default-level recompression would: stored blocks.
  std::vector<uint8_t> zlib = {'C', 'W', 'S'};
  // Version and length are copied unchanged, since an SWF header gives the uncompressed length
  // even for a compressed movie. Only the bytes from offset 8 on are compressed.
  zlib.insert(zlib.end(), plain.begin() + 3, plain.begin() + 8);
  // Sized for the whole movie, which is more than enough for the body without its 8-byte header.
  // compress2 reads `packed` as the room available and sets it to the length used, so the second
  // resize below cuts off the rest.
  uLongf packed = compressBound(plain.size());
  zlib.resize(8 + packed);
  compress2(zlib.data() + 8, &packed, plain.data() + 8, plain.size() - 8, 0);
  zlib.resize(8 + packed);
  spec.signature = "CWS";
  const auto lzma = testing::LzmaMovie(plain, {false});
  spec.tags.assign(20000, 0);  // inflates to more than five times its size
  const auto last = BuildSwfMovie(spec);
  ProjectorBuilder projector;
  // The order counts: the trailer appended next describes the movie directly before it by its
  // stored size, so the large one must come last.
  const std::vector<std::vector<uint8_t>> movies = {plain, zlib, lzma, last};
  for (const auto& movie : movies) projector.Append(movie);
  projector.Append(testing::ProjectorTrailer(static_cast<uint32_t>(last.size())));
  projector.WriteTo(path);
  return movies;
}

TEST_F(CliTest, ListsCompressionAndHowEachMovieWasFound) {
  const auto input = work_ / "kinds.exe";
  const auto stored = WriteProjectorOfEveryKind(input);
  CliRun run = Cli("list '" + input.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("4 movies"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("kinds[2].swf  ZWS  version 8  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" bytes  lzma  550x400 px"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("at offset 4096\n"), std::string::npos) << run.out;
  // The movies follow each other without gaps from offset 4096, so the last one starts after the
  // stored sizes of the first three.
  const auto last_at =
      std::to_string(4096 + stored[0].size() + stored[1].size() + stored[2].size());
  EXPECT_NE(run.out.find("at offset " + last_at + " (Windows trailer)\n"), std::string::npos)
      << run.out;

  run = Cli("list --json '" + input.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string kinds[] = {
      "\"compression\": \"none\", \"found_by\": \"signature\", \"layout\": \"signature\"",
      "\"compression\": \"zlib\", \"found_by\": \"signature\", \"layout\": \"signature\"",
      "\"compression\": \"lzma\", \"found_by\": \"signature\", \"layout\": \"signature\"",
      "\"compression\": \"zlib\", \"found_by\": \"trailer\", \"layout\": \"windows-trailer\""};
  size_t from = 0;
  for (size_t i = 0; i < 4; ++i) {
    // The closing brace makes stored_length the last field and stops a shorter number from
    // matching the beginning of a longer one.
    const std::string expected =
        kinds[i] + ", \"stored_length\": " + std::to_string(stored[i].size()) + "}";
    // Each search starts where the one before succeeded, so the four kinds must appear in this
    // order. After a failure the start is npos and the remaining searches fail too.
    from = run.out.find(expected, from);
    EXPECT_NE(from, std::string::npos) << expected << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("\"signature\": \"ZWS\", \"version\": 8"), std::string::npos);
  EXPECT_NE(run.out.find("\"compressed\": true"), std::string::npos);
}

TEST_F(CliTest, ExactExtractionWritesTheStoredBytes) {
  const auto input = work_ / "kinds.exe";
  const auto stored = WriteProjectorOfEveryKind(input);
  CliRun run =
      Cli("extract --exact -o '" + (work_ / "exact").string() + "' '" + input.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  run = Cli("extract -o '" + (work_ / "usual").string() + "' '" + input.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string name = "kinds[" + std::to_string(i) + "].swf";
    EXPECT_EQ(ProjectorBuilder::ReadFile(work_ / "exact" / name), stored[i]);
    // Movie 1 holds zlib data in uncompressed blocks. The usual extraction compresses it afresh
    // and so gives other bytes, which proves that --exact takes a different path and does not just
    // happen to agree.
    if (i == 1) {
      EXPECT_NE(ProjectorBuilder::ReadFile(work_ / "usual" / name), stored[i]);
    }
  }
}

// A movie only the trailer locates, inflating to more than five times the
// whole file, is extracted as stored.
TEST_F(CliTest, ExactExtractionOfATrailerMovieLargerThanFiveTimesTheFile) {
  SwfMovieSpec spec;
  spec.signature = "CWS";
  spec.frame = {0, 6000, 0, 4000};
  spec.tags.assign(20000, 0);
  const auto movie = BuildSwfMovie(spec);
  ProjectorBuilder projector(64);
  projector.Append(movie);
  projector.Append(testing::ProjectorTrailer(static_cast<uint32_t>(movie.size())));
  const auto input = work_ / "small.exe";
  projector.WriteTo(input);
  // Guards the premise of the test. Bytes 4 and 5 are the low half of the little-endian declared
  // length, enough for a value a little above 20000. The file must therefore stay below about 3300
  // bytes, or the movie would no longer be large for it.
  ASSERT_GT(movie[4] | (movie[5] << 8), static_cast<int>(6 * std::filesystem::file_size(input)));
  const CliRun run =
      Cli("extract --exact -o '" + (work_ / "out").string() + "' '" + input.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // The result must be the compressed movie as stored, not its inflated form, which is many times
  // larger.
  EXPECT_EQ(ProjectorBuilder::ReadFile(work_ / "out" / "small[0].swf"), movie);
  // Exactly one entry: neither a second copy of the movie nor a partial file may remain in the
  // output folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_ / "out"), {}), 1);
}

// A Linux projector of `bits` at `path`: its program holds a movie in its
// code, and the header appended to it names a compressed movie (inflating to
// more than five times its size) and 100 bytes after its stream. Returns the
// bytes the header names.
std::vector<uint8_t> WriteLinuxProjector(const std::filesystem::path& path, unsigned bits) {
  SwfMovieSpec spec;
  testing::ElfBuilder elf(bits);
  // Placed while the spec still describes a small uncompressed movie; the changes below affect
  // only the appended one.
  elf.PutInCode(0, BuildSwfMovie(spec));
  spec.signature = "CWS";
  spec.tags.assign(20000, 0);
  std::vector<uint8_t> appended = BuildSwfMovie(spec);
  // The extra bytes lie after the end of the compressed stream but inside the length the header
  // names. They show whether extraction trusts the header's length or stops where the stream ends.
  appended.resize(appended.size() + 100, 0x5A);
  // Nothing stands before the ELF program, so offsets inside it are also offsets in the file.
  // Header and movie must follow it directly and in this order.
  ProjectorBuilder projector(0);
  projector.Append(elf.bytes());
  projector.Append(testing::AppendedHeader(bits, appended.size()));
  projector.Append(appended);
  projector.WriteTo(path);
  return appended;
}

// Every layout a movie can be found by: "layout" in the JSON listing, with
// "found_by" as older readers know it, and in words in the text listing for
// every movie not found by its signature alone.
TEST_F(CliTest, ListingsSayHowEachMovieWasFound) {
  WriteProjectorOfEveryKind(work_ / "windows.exe");
  WriteLinuxProjector(work_ / "linux32", 32);
  WriteLinuxProjector(work_ / "linux64", 64);
  ProjectorBuilder packed(96256);
  packed.Append(rar_writer::BuildArchiveFromMembers(
      {{"a.swf", testing::MemberDataWith(BuildSwfMovie({}))}}, false));
  packed.WriteTo(work_ / "packed.exe");
  testing::WriteBytes(work_ / "Game.app/Contents/Resources/movie.swf", BuildSwfMovie({}));
  const std::pair<std::string, std::string> signature = {"signature", "signature"};
  // "found_by" has fewer values than "layout": the Linux header and the Windows trailer both count
  // as "trailer" there, and only "layout" tells them apart.
  const std::pair<std::string, std::string> linux_appended = {"trailer", "linux-appended"};
  // The Linux files expect the appended movie first, although the one in the program's code lies
  // earlier in the file.
  const struct {
    const char* file;
    std::vector<std::pair<std::string, std::string>> found;  // found_by and layout, in order
    std::string words;
  } cases[] = {
      {"windows.exe",
       {signature, signature, signature, {"trailer", "windows-trailer"}},
       " (Windows trailer)\n"},
      {"packed.exe", {{"signature", "rar-member"}}, " (RAR member)\n"},
      {"linux32", {linux_appended, signature}, " (Linux appended header)\n"},
      {"linux64", {linux_appended, signature}, " (Linux appended header)\n"},
      {"Game.app", {{"file", "mac-bundle"}}, " (Mac bundle)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input = "'" + (work_ / c.file).string() + "'";
    CliRun run = Cli("list --json " + input);
    EXPECT_EQ(run.status, 0) << run.err;
    size_t from = 0;
    for (const auto& [found_by, layout] : c.found) {
      const std::string expected =
          "\"found_by\": \"" + found_by + "\", \"layout\": \"" + layout + "\"";
      // The search moves past each match, so three equal pairs in a row must be three separate
      // entries and cannot be one entry found three times.
      from = run.out.find(expected, from);
      ASSERT_NE(from, std::string::npos) << expected << "\n" << run.out;
      from += expected.size();
    }
    // After the last expected pair no further layout may follow, which catches extra movies that
    // the searches above would skip over.
    EXPECT_EQ(run.out.find("\"layout\"", from), std::string::npos) << "one per movie";

    run = Cli("list " + input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.words), std::string::npos) << run.out;
    // The words stand once on each movie's line not found by its signature;
    // the first line names the kind of projector in brackets too.
    const auto in_words = std::count_if(c.found.begin(), c.found.end(), [](const auto& found) {
      return found.second != "signature";
    });
    size_t brackets = 0;
    for (size_t at = 0; (at = run.out.find(")\n", at)) != std::string::npos; ++at) ++brackets;
    // For windows.exe one movie of four has words, and the first line ends in the kind of
    // projector, so two lines end in a bracket.
    EXPECT_EQ(brackets, static_cast<size_t>(in_words) + 1) << run.out;
  }
}

// The movie a Linux projector's header names is written as every byte the
// header names, in both widths.
TEST_F(CliTest, ExactExtractionOfALinuxAppendedMovieGivesTheAppendedBytes) {
  for (const unsigned bits : {32u, 64u}) {
    const std::string name = "linux" + std::to_string(bits);
    const auto appended = WriteLinuxProjector(work_ / name, bits);
    const auto out = work_ / ("out" + std::to_string(bits));
    const CliRun run =
        Cli("extract --exact -o '" + out.string() + "' '" + (work_ / name).string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    // The expected bytes include the 100 that follow the compressed stream, so a file cut at the
    // end of the stream would fail.
    EXPECT_EQ(ProjectorBuilder::ReadFile(out / (name + "[0].swf")), appended) << name;
  }
}

// A Mac bundle folder met in a walk, or named with the separator a shell
// completes it with, is one projector: its movie files are listed by the
// bundle's own name and extracted byte for byte, never walked as files.
TEST_F(CliTest, MacBundleFoldersAreOneProjectorEach) {
  const auto main = testing::HighlyCompressedMovie();
  const auto second = BuildSwfMovie({});
  const auto bundle = work_ / "games" / "Game.app";
  // The bundle's property list names it "Space Game", and the labels and file names below use that
  // name instead of the folder's name, Game.
  testing::WriteBytes(bundle / "Contents/Info.plist",
                      testing::BytesOf(testing::InfoPlist("Space Game")));
  testing::WriteBytes(bundle / "Contents/Resources/movie.swf", main);
  testing::WriteBytes(bundle / "Contents/Resources/second.swf", second);
  Projector("games/other.exe", {"FWS"});

  CliRun run = Cli("list --jsonl -r '" + (work_ / "games").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // Two lines, for the bundle and for other.exe. A walk that went into the bundle would meet its
  // files separately and give more.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << "two inputs\n" << run.out;
  EXPECT_NE(run.out.find("{\"input\": \"" + bundle.string() + "\", \"kind\": \"mac-bundle\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"label\": \"Space Game[1].swf\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"member\": \"Contents/Resources/second.swf\""), std::string::npos);

  const auto out = work_ / "out";
  // The slash leaves the path without a last component, so the bundle must be recognised and named
  // even then.
  run = Cli("extract --exact -o '" + out.string() + "' '" + bundle.string() + "/'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "Space Game[0].swf"), main);
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "Space Game[1].swf"), second);
}

// A zipped bundle gives the same movies, byte for byte; a member whose name
// leads out of the archive is a warning and is never used.
TEST_F(CliTest, ZippedBundleIsReadInPlaceAndHostileNamesAreWarnings) {
  const auto main = testing::HighlyCompressedMovie();
  const auto second = BuildSwfMovie({});
  // second.swf is stored before movie.swf, yet movie.swf must become number 0: the numbering does
  // not follow the order in the archive. This archive has no property list, and the movies are
  // named "Game".
  const auto zip = testing::ZipBuilder().Build({
      {"Game.app/Contents/Resources/second.swf", second},
      {"Game.app/Contents/Resources/movie.swf", main},
      {"../evil.swf", second},
  });
  testing::WriteBytes(work_ / "Game.zip", zip.bytes);
  const auto out = work_ / "out";
  const CliRun run = Cli("extract --exact -o '" + out.string() + "' '" +
                         (work_ / "Game.zip").string() + "'");
  // A skipped member is only a warning and leaves the status at 0, since the movies of the bundle
  // were all written.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "Game[0].swf"), main);
  EXPECT_EQ(ProjectorBuilder::ReadFile(out / "Game[1].swf"), second);
  EXPECT_NE(run.err.find("warning: " + (work_ / "Game.zip").string() +
                         ": the zip member name \"../evil.swf\" is absolute or leads out of "
                         "the archive; skipped"),
            std::string::npos)
      << run.err;
  // Followed from the output folder, "../evil.swf" would land here, directly in the work folder.
  EXPECT_FALSE(std::filesystem::exists(work_ / "evil.swf"));
  EXPECT_FALSE(std::filesystem::exists(out.parent_path() / "evil.swf"));
}

// A Linux projector header that cannot be used is one warning naming the
// file, where the header lies and what is wrong; the movie after it is
// still found by its signature.
TEST_F(CliTest, UnusableLinuxProjectorHeadersAreWarnings) {
  const auto movie = BuildSwfMovie({});
  const testing::ElfBuilder elf(64);
  testing::ElfBuilder tables_outside(64);
  // Moves the section table to offset 1 MiB, far past the end of this small file, so the end of
  // the program cannot be worked out and no header can be looked for behind it.
  tables_outside.SetWord(tables_outside.fields().e_shoff, 1 << 20);
  // The header is appended directly after the program, so the program's size is the offset the
  // warnings must name.
  const std::string at = std::to_string(elf.bytes().size());
  // Each case spoils one thing: the program's own tables, the first word of the header, a length
  // one byte longer than what follows, or a length of 5 that fits in the file but is too short for
  // a movie.
  const struct {
    const char* file;
    const testing::ElfBuilder& program;
    std::vector<uint8_t> header;
    std::string warning;
  } cases[] = {
      {"tables.bin", tables_outside, testing::AppendedHeader(64, movie.size()),
       "its ELF headers are cut short or point past the end of the file, so no Linux projector "
       "header was read"},
      {"magic.bin", elf, testing::AppendedHeader(64, movie.size(), 0xFA123456),
       "the bytes after its ELF program, at offset " + at +
           ", do not start with a Linux projector header"},
      {"length.bin", elf, testing::AppendedHeader(64, movie.size() + 1),
       "the Linux projector header at offset " + at + " names a movie of " +
           std::to_string(movie.size() + 1) + " bytes, more than the file holds after it"},
      {"lie.bin", elf, testing::AppendedHeader(64, 5),
       "the Linux projector header at offset " + at + " names 5 bytes that are not a movie"},
  };
  for (const auto& c : cases) {
    ProjectorBuilder projector(0);
    projector.Append(c.program.bytes());
    projector.Append(c.header);
    projector.Append(movie);
    const auto input = work_ / c.file;
    projector.WriteTo(input);
    const CliRun run = Cli("list '" + input.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(": 1 movie (plain projector)\n"), std::string::npos) << run.out;
    // The whole of standard error is compared, so there must be exactly one warning and no error.
    // The same ending for each case says that the search by signature took over.
    EXPECT_EQ(run.err, "pellucid-cli: warning: " + input.string() + ": " + c.warning +
                           "; movies were searched for by their signatures\n");
  }
}

TEST_F(CliTest, InputsThatAreNotPlainFilesNeverBlockAndSayWhatTheyAre) {
  const auto input = Projector("demo.exe", {"FWS", "CWS"});
  // A stream is read to its end.
  FILE* pipe = ::popen(("cat '" + input + "' | TMPDIR='" + temp_.path().string() +
                        "' " PELLUCID_CLI " list /dev/stdin")
                           .c_str(),
                       "r");
  std::string out;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0);
  EXPECT_NE(out.find("/dev/stdin: 2 movies (plain projector)"), std::string::npos) << out;

  const auto fifo = work_ / "fifo.exe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody opens the pipe for writing. The time limit turns a hang into a failure, since timeout
  // then exits with 124 and not with the expected 2.
  CliRun run = Cli("list '" + fifo.string() + "'", "timeout 10 ");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("fifo.exe: the pipe delivered no data"), std::string::npos) << run.err;

  // Without -r a folder is not walked but reported. Both inputs get a line, so the first error
  // does not stop the second from being looked at.
  run = Cli("list '" + work_.string() + "' /dev/null");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pellucid-cli: " + work_.string() +
                         ": is a folder\npellucid-cli: /dev/null: not a regular file (a "
                         "character device)\n");
}

TEST_F(CliTest, FailedMovieWriteIsAnErrorWithItsCause) {
  SwfMovieSpec big;
  // 256 KiB of movie data, twice the 131072 bytes the run below allows for a single file.
  big.tags.assign(256 * 1024, 0x5A);
  ProjectorBuilder projector(96256);
  projector.Append(rar_writer::BuildArchiveFromMembers(
      {{"big.swf", testing::MemberDataWith(BuildSwfMovie(big)), false}}, false));
  projector.WriteTo(work_ / "packed.exe");
  // At most 128 KiB per file written: the movie's temporary file cannot be
  // written (the archive is read in memory, never copied).
  const CliRun run =
      Cli("list '" + (work_ / "packed.exe").string() + "'", "prlimit --fsize=131072 ");
  // Exceeding the file size limit raises SIGXFSZ, which by default kills the process. Status 2 and
  // the system's text for the error show that the program lives on to report it, and the fixture's
  // check that it also cleans up.
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("~tmp0.swf: File too large"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(CliTest, ClosedOutputEndsTheListingQuietlyAndCleanly) {
  const auto input = Projector("demo.exe", {"FWS", "CWS", "FWS"});
  // The reader is gone before pellucid-cli writes its first line.
  const auto status_file = work_ / "status", err_file = work_ / "stderr.txt";
  // `true` exits at once without reading, and the short sleep lets that happen before the first
  // line is written. The pipeline's own status is that of `true`, so the program's status has to
  // be saved to a file from inside the braces.
  const std::string command = "{ sleep 0.3; TMPDIR='" + temp_.path().string() +
                              "' " PELLUCID_CLI " list '" + input + "' '" + input + "' 2>'" +
                              err_file.string() + "'; echo $? > '" + status_file.string() +
                              "'; } | true";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadText(err_file), "");
  // Shells report death by a signal as 128 plus its number; SIGPIPE is 13, which gives 141.
  // Returning this value as a status leaves time to remove the temporary files, which the fixture
  // then checks.
  EXPECT_EQ(ReadText(status_file), "141\n");  // as a death by SIGPIPE, after the clean-up
}

TEST_F(CliTest, ControlCharacterInTheInputNameGivesAUsableOutputFolder) {
  const auto input = Projector("new\nline.exe", {"FWS"});
  CliRun run = Cli("extract '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // Only the folder name, which the program makes up itself, has the newline replaced by "_". The
  // movie file inside keeps the input's name with the newline in it.
  EXPECT_TRUE(std::filesystem::exists(work_ / "new_line" / "new\nline[0].swf"));

  // A folder named by the user is not renamed: the message says what is wrong.
  const auto chosen = work_ / "out\tdir";
  run = Cli("extract -o '" + chosen.string() + "' '" + input + "'");
  EXPECT_EQ(run.status, 2);
  // The character is named by its code point, U+0009 for the tab, because printed as it is it
  // could not be seen in the message.
  EXPECT_NE(run.err.find("cannot create folder: its path holds a control character (U+0009)"),
            std::string::npos)
      << run.err;
}

TEST_F(CliTest, OverlappingMoviesStopAtTheBudgetKeepingWhatWasFound) {
  testing::DenseHeaderProjector().WriteTo(work_ / "dense.exe");
  const CliRun run = Cli("list --json '" + (work_ / "dense.exe").string() + "'");
  // Stopping early counts as a failure even though the listing is printed, so a script does not
  // take a partial result for a complete one.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("dense.exe: import stopped early: its temporary files reached 66 MiB"),
            std::string::npos)
      << run.err;
  // The JSON carries the warning too, for readers that see only standard output.
  EXPECT_NE(run.out.find("\"warning\": \"import stopped early"), std::string::npos);
  // Two bounds on the partial result: at least the movies up to number 200 are kept, and the
  // search stops before number 1000.
  EXPECT_NE(run.out.find("\"label\": \"dense[200].swf\""), std::string::npos);
  EXPECT_EQ(run.out.find("\"label\": \"dense[1000].swf\""), std::string::npos);
}

// A member whose bytes fail their CRC-32 is listed, marked damaged, and
// named in a warning; one that claims more than a movie can hold is skipped
// with a warning. Both warnings are in the command line's English.
TEST_F(CliTest, DamagedRarMemberIsMarkedAndNamed) {
  rar_writer::ArchiveLayout layout;
  layout.blocks.push_back(testing::DamagedStoredMember("broken.swf", BuildSwfMovie({})));
  // The second member starts as a copy of the first and then gets its own name and claimed size,
  // so the two differ only in what each warning is about.
  layout.blocks.push_back(layout.blocks[0]);
  layout.blocks[1].file.name = "huge.swf";
  // In decimal this is 4294967280, the number the warning has to print. It is just below the
  // 32-bit limit, so it would show up wrong if it were handled as a signed value.
  layout.blocks[1].file.unp_size = 0xFFFFFFF0;
  ProjectorBuilder projector(96256);
  projector.Append(rar_writer::BuildArchive(layout));
  const std::string input = (work_ / "damaged.exe").string();
  projector.WriteTo(input);
  CliRun run = Cli("list --json '" + input + "'");
  // A damaged member and a skipped one are both warnings: the run still ends with 0, because a
  // movie was found and listed.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"member\": \"broken.swf\", \"offset\": 5, "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(", \"damaged\": true}"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("warning: archive member \"broken.swf\" is damaged: its data fail their "
                         "CRC-32 check; listed as damaged"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("warning: warning:"), std::string::npos) << "one prefix";
  EXPECT_NE(run.err.find("warning: archive member \"huge.swf\" claims 4294967280 bytes, more "
                         "than a movie can hold; skipped"),
            std::string::npos)
      << run.err;
  run = Cli("list '" + input + "'");
  EXPECT_NE(run.out.find("member broken.swf  at offset 5 (RAR member)  damaged\n"),
            std::string::npos)
      << run.out;
}

// A member name is text from the archive: in the listing and in the warning
// its control characters come out escaped, so it can neither drive the
// terminal nor forge an output line.
TEST_F(CliTest, MemberNamesCannotDriveTheTerminal) {
  const std::string name = "esc\x1b]0;TITLE\x07\x1b[2J\x1b[31mRED\nforged.swf";
  // Each control character becomes a backslash, an x and two hexadecimal digits, so the newline
  // reads \x0a. Printable characters such as "]0;" stay as they are, which is harmless without the
  // escape character before them.
  const std::string shown = "esc\\x1b]0;TITLE\\x07\\x1b[2J\\x1b[31mRED\\x0aforged.swf";
  rar_writer::ArchiveLayout layout;
  layout.blocks.push_back(testing::DamagedStoredMember(name, BuildSwfMovie({})));
  ProjectorBuilder projector(96256);
  projector.Append(rar_writer::BuildArchive(layout));
  const std::string input = (work_ / "hostile.exe").string();
  projector.WriteTo(input);

  const CliRun run = Cli("list '" + input + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  member " + shown + "  at offset 5 (RAR member)  damaged\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("warning: archive member \"" + shown +
                         "\" is damaged: its data fail "
                         "their CRC-32 check; listed as damaged\n"),
            std::string::npos)
      << run.err;
  // One line for the input and one for its movie. A raw newline in the member name would add a
  // third that looks like real output.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  // The last mention of the name must be the one in the damage warning, so no later text on
  // standard error repeats it.
  EXPECT_EQ(run.err.find("forged.swf\" is damaged"), run.err.rfind("forged.swf")) << run.err;
}

TEST_F(CliTest, InputsListedInAFileOrOnStandardInputFollowTheArguments) {
  const auto plain = Projector("plain.exe", {"FWS"});
  const auto odd = Projector("new\nline.exe", {"CWS"});
  const auto list = work_ / "list0";
  // Names end in a zero byte, the one separator that cannot occur in a path, so the name with a
  // newline stays whole. The second zero byte in a row makes an empty entry, which must be passed
  // over.
  std::ofstream(list, std::ios::binary) << odd << '\0' << '\0' << plain << '\0';
  // The redirection is part of the shell command, so "-" reads the list from standard input, and
  // -0 says that its entries end in zero bytes.
  const CliRun run =
      Cli("list --jsonl '" + plain + "' --files-from - -0 < '" + list.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string w = work_.string();
  // The argument comes first and then the list in its own order. plain.exe is given both ways and
  // appears twice, so repeated inputs are not merged.
  EXPECT_EQ(Inputs(run.out),
            (std::vector<std::string>{w + "/plain.exe", w + "/new\\nline.exe", w + "/plain.exe"}))
      << run.out;

  // A list that cannot be read is one line on stderr, and nothing is done.
  const auto missing = work_ / "missing.list";
  const CliRun unread = Cli("list --files-from '" + missing.string() + "' '" + plain + "'");
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(unread.err, "pellucid-cli: " + missing.string() +
                            ": cannot read the list of inputs: No such file or directory\n");
  // The good input given as an argument is not listed either: the list is read before any work
  // starts.
  EXPECT_EQ(unread.out, "");
}

// Every regular file below `folder` with its bytes, by its path relative to it.
std::map<std::filesystem::path, std::string> ContentsBelow(const std::filesystem::path& folder) {
  std::map<std::filesystem::path, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      contents[entry.path().lexically_relative(folder)] = ReadText(entry.path());
  }
  return contents;
}

// The lines of a file, sorted.
std::vector<std::string> SortedLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::istringstream text(ReadText(file));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // Sorting makes manifests comparable line by line when the same movies were handled in another
  // order, as they are when shares are joined.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The shares of a batch, run one after the other into one folder, write
// what one run of the whole batch writes, and their manifests make up its
// manifest. "in/game.dat" (share 1 of 2) and "in/game.exe" (share 2) both
// want the folder "game": the second gets "game (2)" in every share, not
// "game" in a share where the first is not there.
TEST_F(CliTest, SharesOfABatchTogetherDoWhatTheWholeBatchDoes) {
  std::filesystem::create_directories(work_ / "in" / "sub");
  std::filesystem::rename(Projector("1.exe", {"FWS"}), work_ / "in" / "game.dat");
  std::filesystem::rename(Projector("2.exe", {"CWS", "FWS"}), work_ / "in" / "game.exe");
  std::filesystem::rename(Projector("3.exe", {"FWS"}), work_ / "in" / "sub" / "other.exe");
  std::ofstream(work_ / "in" / "notes.txt") << "no movie";
  const std::string in_work = "env -C '" + work_.string() + "' ";
  std::ofstream shares_manifest(work_ / "shares.jsonl", std::ios::binary);
  // Both shares write into the same output folder, but each writes its manifest to the same
  // share.jsonl, so the text must be copied out before the next run replaces it.
  for (const char* share : {"1/2", "2/2"}) {
    SCOPED_TRACE(share);
    const CliRun run =
        Cli(std::string("extract -r -q -o out --manifest share.jsonl --shard ") + share + " in",
            in_work);
    EXPECT_EQ(run.status, 0) << run.err;
    shares_manifest << ReadText(work_ / "share.jsonl");
  }
  // Closes the joined manifest so that its last lines are on disk before SortedLines reads it by
  // path.
  shares_manifest.close();
  // Moved aside, not written elsewhere from the start: the whole run must also use "out", or the
  // output paths in the two manifests would differ. It must also find the folder missing, so that
  // it writes each movie itself.
  std::filesystem::rename(work_ / "out", work_ / "shares-out");
  const CliRun whole = Cli("extract -r -q -o out --manifest whole.jsonl in", in_work);
  EXPECT_EQ(whole.status, 0) << whole.err;

  EXPECT_EQ(SortedLines(work_ / "shares.jsonl"), SortedLines(work_ / "whole.jsonl"));
  const auto written = ContentsBelow(work_ / "out");
  EXPECT_EQ(ContentsBelow(work_ / "shares-out"), written);
  // 1 + 2 + 1 movies from the three projectors. Without this number the comparison above would
  // also hold for two empty trees.
  EXPECT_EQ(written.size(), 4u);
  // Only game.exe has a movie number 1, so this file shows that it was the second input, not
  // game.dat, that got the numbered folder.
  EXPECT_EQ(written.count("in/game (2)/game[1].swf"), 1u);
}

TEST_F(CliTest, UsageErrorsAndHelp) {
  // Running the program without arguments is not an error, while a command without inputs, tested
  // below, is.
  EXPECT_EQ(Cli("").status, 0);
  EXPECT_EQ(Cli("--version").status, 0);
  const CliRun bad = Cli("list --bogus x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("unknown option: --bogus"), std::string::npos);
  EXPECT_EQ(Cli("list").status, 2);
  EXPECT_EQ(Cli("extract --only 1,x a.exe").status, 2);
  EXPECT_EQ(Cli("list -j 0 a.exe").status, 2);
  EXPECT_EQ(Cli("list --json --jsonl a.exe").status, 2);
  EXPECT_EQ(Cli("list --exact a.exe").status, 2);
  // Every option is explained, with examples.
  const CliRun help = Cli("--help");
  // Checks only that each word occurs somewhere in the help text. A new option is not covered
  // until it is added to this list.
  for (const char* option :
       {"--json", "--jsonl", "--output", "--only", "--exact", "--manifest", "--recursive",
        "--follow-symlinks", "--jobs", "--quiet", "--version", "--files-from", "--null", "--shard",
        "Examples:", "pellucid-cli extract -r"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pellucid
