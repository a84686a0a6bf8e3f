// The Linux desktop program plays movies in its own window, so nothing is
// handed to other programs here.
#include "platform/shell_open.h"

namespace pellucid {

bool OpenInBrowser(std::string_view) { return false; }

bool HasAssociatedProgram(std::u16string_view) { return false; }

bool OpenWithAssociatedProgram(const std::filesystem::path&) { return false; }

}  // namespace pellucid
