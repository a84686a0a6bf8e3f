// Command-line surface of pellucid-cli.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/shard.h"

namespace pellucid::cli {

enum class Command { kList, kExtract, kHelp, kVersion };

struct Options {
  Command command = Command::kHelp;
  std::vector<std::filesystem::path> inputs;      // files, and folders with -r
  std::vector<std::filesystem::path> files_from;  // --files-from LIST: more inputs ("-": stdin)
  bool nul_separated = false;                     // -0: the lists' names end with NUL
  Shard shard;                                    // --shard K/N: this run's share of the inputs
  bool recursive = false;                         // -r: walk folders given as inputs
  bool follow_links = false;                      // -L: follow symbolic links in the walk
  unsigned jobs = 0;                              // -j N; 0: one per core
  bool quiet = false;                             // no progress line
  bool json = false;                              // list: one JSON document
  bool jsonl = false;                             // list: one JSON object per input and line
  std::optional<std::filesystem::path> out_dir;   // extract: -o DIR
  std::optional<std::vector<size_t>> only;        // extract: --only N,...
  std::optional<std::filesystem::path> manifest;  // extract: --manifest FILE
  bool exact = false;                             // extract: the movies as stored
};

// Parses argv; on a usage error returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

const char* UsageText();

}  // namespace pellucid::cli
