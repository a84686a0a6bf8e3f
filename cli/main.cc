// pellucid-cli: lists and extracts the movies of Flash projector executables.
#include <iostream>

#include "cli/extract_command.h"
#include "cli/interrupt_cleanup.h"
#include "cli/list_command.h"
#include "cli/options.h"

#ifndef PELLUCID_VERSION
// Must be a string literal: --version joins it with its neighbours at compile time.
#define PELLUCID_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  using namespace pellucid::cli;
  std::string error;
  const auto options = ParseOptions(argc, argv, error);
  if (!options) {
    // Goes to stderr, so a script reading standard output does not get the usage text as data.
    std::cerr << "pellucid-cli: " << error << "\n" << UsageText();
    return 2;
  }
  switch (options->command) {
    case Command::kHelp:
      std::cout << UsageText();
      return 0;
    case Command::kVersion:
      std::cout << "pellucid-cli " PELLUCID_VERSION "\n";
      return 0;
    case Command::kList:
      // Comes before RunList, since it has to run before other threads exist.
      InstallInterruptCleanup();
      return RunList(*options);
    case Command::kExtract:
      InstallInterruptCleanup();
      return RunExtract(*options);
  }
  return 2;
}
