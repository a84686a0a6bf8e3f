/*
 * Turns the command line into an Options value, or into one error message at the first argument
 * that does not fit. The command word is read first, because ParseArgument accepts some options
 * only for list or extract. ParseArgument handles inputs and flags itself and passes the rest to
 * ParseValueOption; both share the loop's index, which moves on when a value is taken from the
 * next argument. Checks that involve two options wait until the arguments are read, so options may
 * come in any order after the command.
 */
#include "cli/options.h"

#include <charconv>
#include <string_view>

#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// "0,2,5" -> {0, 2, 5}; nullopt when any part is not a decimal number.
std::optional<std::vector<size_t>> ParseIndexList(std::string_view text) {
  std::vector<size_t> indexes;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    size_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is not a digit, so "2x" ends short of the part
    // and is refused, as are a sign, a space, a number too large for size_t and the empty part in
    // "0,,2" or "0,".
    if (part.empty() || error != std::errc() || end != part.data() + part.size())
      return std::nullopt;
    indexes.push_back(value);
    // Order and repeats are kept: "2,0,2" gives {2, 0, 2}.
    if (comma == std::string_view::npos) return indexes;
    text.remove_prefix(comma + 1);
  }
}

// Gets the value from "name=value" or from the next argument. "--shard=2/8" leaves i alone; for
// "--shard 2/8" i moves to the value, so the loop in ParseOptions goes on after it. An empty value
// after "=" is accepted here and left to the caller to judge.
bool TakeValue(int argc, char** argv, int& i, std::string_view arg, std::string_view name,
               std::string& value, std::string& error) {
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    value = std::string(arg.substr(name.size() + 1));
    return true;
  }
  if (i + 1 >= argc) {
    error = std::string(name) + " needs a value";
    return false;
  }
  // Taken whatever it looks like: "-o -q" names a folder "-q".
  value = argv[++i];
  return true;
}

// Matches "--only" and "--only=0,2" but not "--onlyx"; the length test comes first so that
// arg[name.size()] stays inside the text.
bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

bool ParseJobs(std::string_view value, unsigned& jobs, std::string& error) {
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  // 0 is refused because Options uses it for one job per core. By now from_chars has stored even a
  // number above 1024 in jobs, which has no effect, as the error makes ParseOptions return no
  // options.
  if (value.empty() || failure != std::errc() || end != value.data() + value.size() || jobs == 0 ||
      jobs > 1024) {
    error = "-j takes a number of inputs to work on at once, from 1 to 1024, e.g. -j 4";
    return false;
  }
  return true;
}

bool ParseShardValue(std::string_view value, Shard& shard, std::string& error) {
  const auto parsed = ParseShard(value);
  if (!parsed) {
    error = "--shard takes K/N, the K-th of N shares of the inputs (1 <= K <= N), e.g. --shard 2/8";
    return false;
  }
  shard = *parsed;
  return true;
}

// Options that take a value; true when `arg` was one of them.
bool ParseValueOption(int argc, char** argv, int& i, std::string_view arg, Options& options,
                      std::string& error, bool& ok) {
  // For list, the options tied to extract match no branch and end as unknown options.
  const bool extract = options.command == Command::kExtract;
  std::string value;
  // A branch whose value is missing still returns true with ok false: the option was recognised,
  // and ParseArgument must keep the error set here instead of replacing it with "unknown option".
  auto take = [&](std::string_view name) {
    ok = TakeValue(argc, argv, i, arg, name, value, error);
    return ok;
  };
  // The short form takes its value only as the next argument; "-oout" and "-o=out" are unknown
  // options.
  if ((arg == "-o" || IsOption(arg, "--output")) && extract) {
    if (take(arg == "-o" ? "-o" : "--output")) options.out_dir = PathFromUtf8(value);
  } else if (IsOption(arg, "--only") && extract) {
    if (!take("--only")) return true;
    options.only = ParseIndexList(value);
    if (!options.only) {
      error = "--only takes movie numbers separated by commas, e.g. --only 0,2";
      ok = false;
    }
  } else if (IsOption(arg, "--manifest") && extract) {
    if (take("--manifest")) options.manifest = PathFromUtf8(value);
  } else if (IsOption(arg, "--files-from")) {
    // Repeated lists add up in the order given, unlike --output or --manifest, where the last one
    // counts.
    if (take("--files-from")) options.files_from.push_back(PathFromUtf8(value));
  } else if (IsOption(arg, "--shard")) {
    if (!take("--shard")) return true;
    ok = ParseShardValue(value, options.shard, error);
  } else if (arg == "-j" || IsOption(arg, "--jobs") ||
             (arg.size() > 2 && arg.substr(0, 2) == "-j")) {
    // "-j4" carries its number in the same argument. "-j=4" comes here too, with "=4" as the
    // value, and ParseJobs refuses it; "--jobs=4" goes through take.
    if (arg.substr(0, 2) == "-j" && arg.size() > 2) {
      value = std::string(arg.substr(2));
    } else if (!take(arg == "-j" ? "-j" : "--jobs")) {
      return true;
    }
    ok = ParseJobs(value, options.jobs, error);
  } else {
    return false;
  }
  return true;
}

bool ParseArgument(int argc, char** argv, int& i, bool& options_done, Options& options,
                   std::string& error) {
  const std::string_view arg = argv[i];
  // The empty test must come before arg[0]. An empty argument and "-" count as inputs, and after
  // "--" so does everything, so "-- -r" names a file "-r".
  if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
    options.inputs.push_back(PathFromUtf8(argv[i]));
    return true;
  }
  const bool list = options.command == Command::kList;
  bool ok = true;
  if (arg == "--") {
    options_done = true;
  } else if (arg == "-h" || arg == "--help") {
    // ParseOptions returns as soon as it sees this command, so "list -h --bogus" shows the help,
    // while "list --bogus -h" is an error.
    options.command = Command::kHelp;
  } else if (arg == "--json" && list) {
    options.json = true;
  } else if (arg == "--jsonl" && list) {
    options.jsonl = true;
  } else if (arg == "-r" || arg == "--recursive") {
    options.recursive = true;
  } else if (arg == "-L" || arg == "--follow-symlinks") {
    options.follow_links = true;
  } else if (arg == "-0" || arg == "--null") {
    options.nul_separated = true;
  } else if (arg == "-q" || arg == "--quiet") {
    options.quiet = true;
  } else if (arg == "--exact" && options.command == Command::kExtract) {
    options.exact = true;
  } else if (ParseValueOption(argc, argv, i, arg, options, error, ok)) {
    // Not simply true: the option was known, but its value may have been missing or wrong.
    return ok;
  } else {
    error = "unknown option: " + std::string(arg);
    return false;
  }
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  // The default command is kHelp, so returning the options unchanged shows the help with status 0.
  Options options;
  if (argc < 2) return options;  // no command: help
  // The command has to come first: "-r list" fails with "-r" as an unknown command.
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") return options;
  if (command == "-V" || command == "--version") {
    options.command = Command::kVersion;
    return options;
  }
  if (command == "list") {
    options.command = Command::kList;
  } else if (command == "extract") {
    options.command = Command::kExtract;
  } else {
    error = "unknown command: " + std::string(command);
    return std::nullopt;
  }
  bool options_done = false;
  for (int i = 2; i < argc; ++i) {
    if (!ParseArgument(argc, argv, i, options_done, options, error)) return std::nullopt;
    // Comes before the checks below, so that "list --help" needs no input.
    if (options.command == Command::kHelp) return options;
  }
  if (options.inputs.empty() && options.files_from.empty()) {
    error = "no input file given";
    return std::nullopt;
  }
  // Inputs on the command line are separate arguments already, so -0 would have no effect without
  // a list.
  if (options.nul_separated && options.files_from.empty()) {
    error = "-0 is for the names in a --files-from list";
    return std::nullopt;
  }
  // Each picks a different output form in RunList, where --json would silently win.
  if (options.json && options.jsonl) {
    error = "--json and --jsonl cannot be combined";
    return std::nullopt;
  }
  return options;
}

namespace {

// What every system shows.
constexpr const char* kUsageHead =
    "Usage: pellucid-cli list [--json | --jsonl] [-r [-L]] [-j N] [-q]\n"
    "                         [--files-from LIST [-0]] [--shard K/N] INPUT...\n"
    "       pellucid-cli extract [-o DIR] [--only N,...] [--exact] [--manifest FILE]\n"
    "                            [-r [-L]] [-j N] [-q]\n"
    "                            [--files-from LIST [-0]] [--shard K/N] INPUT...\n"
    "\n"
    "Finds the Shockwave Flash movies inside Flash projector executables.\n"
    "An INPUT is a projector file or a Mac bundle (Name.app, or a .zip holding\n"
    "one), or with -r a folder whose files and bundles are all tried.\n"
    "With --files-from, the INPUTs on the command line may be left out.\n"
    "\n"
    "Commands:\n"
    "  list      show each movie found: label, signature, version, declared size,\n"
    "            compression, frame size in pixels, frame rate, frame count and\n"
    "            where it was found\n"
    "  extract   save the movies as .swf files, named FILE[N].swf after the input;\n"
    "            existing files are never overwritten\n"
    "\n"
    "Options:\n"
    "  --json          (list) print one JSON document for scripts, with the\n"
    "                  SHA-256 of each movie as extract writes it\n"
    "  --jsonl         (list) print one JSON object per input on its own line as\n"
    "                  soon as the input is done (for very large batches)\n"
    "  -o, --output DIR\n"
    "                  (extract) folder for the movies; default: the input's path\n"
    "                  without its extension (name_movies for a name without\n"
    "                  one); created when missing. With several\n"
    "                  inputs (or -r), each input gets DIR/<its path without the\n"
    "                  extension>/, so equal names in different folders stay apart\n"
    "  --only N,...    (extract) only the movies with these numbers\n"
    "  --exact         (extract) write each movie exactly as stored in the input\n"
    "                  (without it, a zlib-compressed movie is compressed anew)\n"
    "  --manifest FILE (extract) write one JSON line per movie written or already\n"
    "                  there: input, label, output path, size and SHA-256\n"
    "  -r, --recursive walk the folders given as inputs: every regular file in\n"
    "                  them is tried; files without movies are counted, not errors\n"
    "  -L, --follow-symlinks\n"
    "                  (with -r) follow symbolic links; loops are walked once\n"
    "  -j, --jobs N    work on N inputs at once (default: one per core); the\n"
    "                  output keeps the order of the inputs\n"
    "  -q, --quiet     no progress line (it is shown only when stderr is a terminal)\n"
    "  --files-from LIST\n"
    "                  also work on the inputs named in the file LIST (\"-\": read\n"
    "                  from standard input), one per line: a CR at the end of a\n"
    "                  line is dropped, empty lines are skipped. They come after\n"
    "                  the INPUTs given and are taken as those are (-r walks them)\n"
    "  -0, --null      (with --files-from) each name in LIST ends with a NUL byte,\n"
    "                  as \"find -print0\" writes them, and may hold any other\n"
    "                  byte, newlines included\n"
    "  --shard K/N     work only on the K-th of N shares of the inputs, taken after\n"
    "                  -r has walked them. Each input is in exactly one share,\n"
    "                  chosen by a hash of its path as given (or walked), so N runs\n"
    "                  given the same inputs, on any machines, split them without\n"
    "                  talking to each other. The --jsonl lines and the manifests\n"
    "                  of the N shares together are those of one run over all\n"
    "                  inputs, and extract gives each input the same folder\n"
    "  -h, --help      show this help\n"
    "  -V, --version   show the version\n"
    "\n";

// A backslash is doubled for C++ and prints once. Here it continues the shell's line, the part "^"
// plays in the Windows text.
constexpr const char* kPosixExamples =
    "Examples:\n"
    "  pellucid-cli list game.exe\n"
    "  pellucid-cli list --json game.exe > movies.json\n"
    "  pellucid-cli list --jsonl -r -j 4 collection/ > movies.jsonl\n"
    "  pellucid-cli extract game.exe                 (into the folder game/)\n"
    "  pellucid-cli extract --only 0,2 -o out game.exe\n"
    "  pellucid-cli extract -r -o movies --manifest movies.jsonl collection/\n"
    "  find collection -type f -print0 > list\n"
    "  pellucid-cli list --jsonl --files-from list -0 > movies.jsonl\n"
    "  pellucid-cli extract --files-from list -0 --shard 3/8 -o movies \\\n"
    "      --manifest manifest-3.jsonl                (the third of eight shares)\n";

// Windows' shell leaves "*" to the program and writes paths with "\\".
constexpr const char* kWindowsExamples =
    "Examples:\n"
    "  pellucid-cli list game.exe\n"
    "  pellucid-cli list C:\\games\\*.exe            (the program expands * and ?)\n"
    "  pellucid-cli list --json game.exe > movies.json\n"
    "  pellucid-cli list --jsonl -r -j 4 D:\\collection > movies.jsonl\n"
    "  pellucid-cli extract game.exe                 (into the folder game\\)\n"
    "  pellucid-cli extract --only 0,2 -o out game.exe\n"
    "  pellucid-cli extract -r -o D:\\movies --manifest movies.jsonl D:\\collection\n"
    "  pellucid-cli list --jsonl --files-from list.txt > movies.jsonl\n"
    "  pellucid-cli extract --files-from list.txt --shard 3/8 -o D:\\movies ^\n"
    "      --manifest manifest-3.jsonl                (the third of eight shares)\n";

// Scripts rely on these statuses, so the text and the code must change together: 2 is also what
// main returns for a usage error, and 141 is 128 + 13, as shells report a death by SIGPIPE.
constexpr const char* kUsageTail =
    "\n"
    "Existing files are never overwritten: one with the movie's bytes is reported\n"
    "as \"already there\"; any other is a warning and the movie is not written.\n"
    "\n"
    "Exit status: 0 when movies were found (and, for extract, each one written or\n"
    "already there), 1 when none was found (with --shard: in this share), 2 on an\n"
    "error (a --files-from list that cannot be read among them), when a movie\n"
    "could not be written or when an input's import stopped early at its cost\n"
    "budget (the movies found until then are listed), 141 when the output was\n"
    "closed.\n";

}  // namespace

// The pointer refers to a static string built on the first call, so it stays valid until the
// process exits and the caller must not free it.
const char* UsageText() {
  // preferred_separator is a compile-time constant, a wide backslash on Windows and '/' on POSIX
  // systems, so it tells the platforms apart without the preprocessor.
  constexpr bool kWindows = std::filesystem::path::preferred_separator == L'\\';
  static const std::string text =
      std::string(kUsageHead) + (kWindows ? kWindowsExamples : kPosixExamples) + kUsageTail;
  return text.c_str();
}

}  // namespace pellucid::cli
