// Command-line surface of pellucid-cli.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pellucid::cli {

enum class Command { kList, kExtract, kHelp, kVersion };

struct Options {
  Command command = Command::kHelp;
  std::vector<std::filesystem::path> inputs;
  bool json = false;                             // list
  std::optional<std::filesystem::path> out_dir;  // extract: -o DIR
  std::optional<std::vector<size_t>> only;       // extract: --only N,...
};

// Parses argv; on a usage error returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

const char* UsageText();

}  // namespace pellucid::cli
