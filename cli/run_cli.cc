#include "cli/run_cli.h"

#include <iostream>

#include "cli/extract_command.h"
#include "cli/interrupt_cleanup.h"
#include "cli/list_command.h"
#include "cli/options.h"
#include "cli/wildcards.h"
#include "platform/console.h"

#ifndef PELLUCID_VERSION
#define PELLUCID_VERSION "unknown"
#endif

namespace pellucid::cli {

int RunCli(int argc, char** argv) {
  PrepareStandardStreams();
  std::string error;
  auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "pellucid-cli: " << error << "\n" << UsageText();
    return 2;
  }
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
