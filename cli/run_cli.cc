#include "cli/run_cli.h"

#include <iostream>

#include "cli/extract_command.h"
#include "cli/input_list.h"
#include "cli/interrupt_cleanup.h"
#include "cli/list_command.h"
#include "cli/options.h"
#include "cli/wildcards.h"
#include "platform/console.h"

#ifndef PELLUCID_VERSION
#define PELLUCID_VERSION "unknown"
#endif

namespace pellucid::cli {
namespace {

// The names of the --files-from lists join the inputs of the command line,
// after them; false when a list cannot be read (said on stderr).
bool AddListedInputs(Options& options) {
  for (const auto& list : options.files_from) {
    std::string error;
    if (!ReadInputList(list, options.nul_separated, options.inputs, error)) {
      std::cerr << "pellucid-cli: " << error << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int RunCli(int argc, char** argv) {
  PrepareStandardStreams();
  std::string error;
  auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "pellucid-cli: " << error << "\n" << UsageText();
    return 2;
  }
  const bool batch = options->command == Command::kList || options->command == Command::kExtract;
  if (batch && !AddListedInputs(*options)) return 2;
  // Where the shell left "*.exe" as it was typed, the program expands it.
  if (!ShellExpandsWildcards()) options->inputs = ExpandWildcards(options->inputs);
  switch (options->command) {
    case Command::kHelp:
      std::cout << UsageText();
      return 0;
    case Command::kVersion:
      std::cout << "pellucid-cli " PELLUCID_VERSION "\n";
      return 0;
    case Command::kList:
      InstallInterruptCleanup();
      return RunList(*options);
    case Command::kExtract:
      InstallInterruptCleanup();
      return RunExtract(*options);
  }
  return 2;
}

}  // namespace pellucid::cli
