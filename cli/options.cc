#include "cli/options.h"

#include <charconv>
#include <string_view>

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
    if (part.empty() || error != std::errc() || end != part.data() + part.size())
      return std::nullopt;
    indexes.push_back(value);
    if (comma == std::string_view::npos) return indexes;
    text.remove_prefix(comma + 1);
  }
}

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
  value = argv[++i];
  return true;
}

bool IsOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

bool ParseArgument(int argc, char** argv, int& i, bool& options_done, Options& options,
                   std::string& error) {
  const std::string_view arg = argv[i];
  if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
    options.inputs.emplace_back(argv[i]);
    return true;
  }
  if (arg == "--") {
    options_done = true;
  } else if (arg == "-h" || arg == "--help") {
    options.command = Command::kHelp;
  } else if (arg == "--json" && options.command == Command::kList) {
    options.json = true;
  } else if ((arg == "-o" || IsOption(arg, "--output")) && options.command == Command::kExtract) {
    std::string value;
    if (!TakeValue(argc, argv, i, arg, arg == "-o" ? "-o" : "--output", value, error)) return false;
    options.out_dir = value;
  } else if (IsOption(arg, "--only") && options.command == Command::kExtract) {
    std::string value;
    if (!TakeValue(argc, argv, i, arg, "--only", value, error)) return false;
    options.only = ParseIndexList(value);
    if (!options.only) {
      error = "--only takes movie numbers separated by commas, e.g. --only 0,2";
      return false;
    }
  } else {
    error = "unknown option: " + std::string(arg);
    return false;
  }
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  if (argc < 2) return options;  // no command: help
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
    if (options.command == Command::kHelp) return options;
  }
  if (options.inputs.empty()) {
    error = "no input file given";
    return std::nullopt;
  }
  return options;
}

const char* UsageText() {
  return "Usage: pellucid-cli list [--json] FILE...\n"
         "       pellucid-cli extract [-o DIR] [--only N,...] FILE...\n"
         "\n"
         "Finds the Shockwave Flash movies inside Flash projector executables.\n"
         "\n"
         "Commands:\n"
         "  list      show each movie found: label, signature, version, declared size,\n"
         "            compression, frame size in pixels, frame rate, frame count and\n"
         "            where it was found\n"
         "  extract   save the movies as .swf files, named FILE[N].swf after the input;\n"
         "            existing files are never overwritten\n"
         "\n"
         "Options:\n"
         "  --json          (list) print one JSON document for scripts\n"
         "  -o, --output DIR\n"
         "                  (extract) folder for the movies; default: the input's path\n"
         "                  without its extension; created when missing\n"
         "  --only N,...    (extract) only the movies with these numbers\n"
         "  -h, --help      show this help\n"
         "  -V, --version   show the version\n"
         "\n"
         "Exit status: 0 when movies were found (and written), 1 when none was found,\n"
         "2 on an error.\n";
}

}  // namespace pellucid::cli
