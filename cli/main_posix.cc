// pellucid-cli: lists and extracts the movies of Flash projector executables.
#include "cli/run_cli.h"

int main(int argc, char** argv) {
  return pellucid::cli::RunCli(argc, argv);
}
