// The command line's options as parsed, and the usage errors it gives.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace pellucid::cli {
namespace {

// Runs argument lists through ParseOptions and checks either the start of the error text or the
// fields of the options returned. Parse puts a program name in front, as a real argv has, and
// copies the arguments because argv needs writable chars. The pointers are taken only once the
// vector of strings is complete, since growing it could move them. The array has no closing null
// pointer, so the count alone marks its end.
std::optional<Options> Parse(std::initializer_list<const char*> args, std::string& error) {
  std::vector<std::string> strings = {"pellucid-cli"};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// K in K/N runs from 1 to N, so 0/4 and 5/4 are both refused, as is a bare 4. Some options depend
// on the command: list takes --json, extract does not.
TEST(OptionsTest, UsageErrorsSayWhatIsWrong) {
  const struct {
    std::initializer_list<const char*> args;
    const char* error;
  } cases[] = {
      {{"list"}, "no input file given"},
      {{"list", "-0", "a.exe"}, "-0 is for the names in a --files-from list"},
      {{"list", "--files-from"}, "--files-from needs a value"},
      {{"list", "--shard"}, "--shard needs a value"},
      {{"list", "--shard", "0/4", "a.exe"}, "--shard takes K/N"},
      {{"list", "--shard=5/4", "a.exe"}, "--shard takes K/N"},
      {{"extract", "--shard", "4", "a.exe"}, "--shard takes K/N"},
      {{"list", "--json", "--jsonl", "a.exe"}, "--json and --jsonl cannot be combined"},
      {{"list", "-j", "0", "a.exe"}, "-j takes a number"},
      {{"extract", "--only", "1,x", "a.exe"}, "--only takes movie numbers"},
      {{"list", "--exact", "a.exe"}, "unknown option: --exact"},
      {{"extract", "--json", "a.exe"}, "unknown option: --json"},
      {{"copy", "a.exe"}, "unknown command: copy"},
  };
  for (const auto& c : cases) {
    std::string error;
    std::string shown;
    for (const char* arg : c.args) shown += std::string(arg) + " ";
    EXPECT_FALSE(Parse(c.args, error)) << shown;
    // Searching backwards from position 0 can match only there, so this is a prefix test and the
    // message may go on after the expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << shown << "gave: " << error;
  }
}

TEST(OptionsTest, ListsAndShareAreTaken) {
  std::string error;
  const auto options = Parse(
      {"extract", "--files-from", "list0", "-0", "--shard=2/8", "--files-from=-", "a.exe"}, error);
  ASSERT_TRUE(options) << error;
  // A repeated --files-from adds to the earlier ones in order, and "-" is kept as given.
  EXPECT_EQ(options->files_from, (std::vector<std::filesystem::path>{"list0", "-"}));
  EXPECT_TRUE(options->nul_separated);
  EXPECT_EQ(options->shard.number, 2u);
  EXPECT_EQ(options->shard.count, 8u);
  EXPECT_EQ(options->inputs, (std::vector<std::filesystem::path>{"a.exe"}));

  // A list alone is enough inputs; without --shard the run takes them all.
  const auto listed = Parse({"list", "--jsonl", "--files-from", "names.txt"}, error);
  ASSERT_TRUE(listed) << error;
  // Parsing only records the list's path; names inside it are not added to the inputs here.
  EXPECT_TRUE(listed->inputs.empty());
  EXPECT_FALSE(listed->nul_separated);
  EXPECT_EQ(listed->shard.number, 1u);
  EXPECT_EQ(listed->shard.count, 1u);
}

}  // namespace
}  // namespace pellucid::cli
