// pellucid-cli.exe: lists and extracts the movies of Flash projector
// executables. The arguments arrive in UTF-16 (wmain), so every name can be
// given whatever the console's code page; the rest of the program takes
// them in UTF-8.
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "platform/utf.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(size_t(argc));
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(
        pellucid::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pellucid::cli::RunCli(argc, pointers.data());
}
