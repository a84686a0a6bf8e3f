#include "platform/program_data.h"

#include <system_error>

#include "platform/program_folder.h"

namespace pellucid {
namespace {

bool HoldsFolder(const std::filesystem::path& root, const std::filesystem::path& name) {
  std::error_code error;
  return std::filesystem::is_directory(root / name, error);
}

}  // namespace

std::filesystem::path FindDataRoot(const std::filesystem::path& program_folder,
                                   const std::filesystem::path& name) {
  if (program_folder.empty()) return program_folder;
  const std::filesystem::path beside = program_folder / "";
  if (HoldsFolder(beside, name)) return beside;
  // "bin/.." is dropped by its text: the running program's folder comes from
  // /proc/self/exe, which has no symbolic links left in it.
  const std::filesystem::path shared = (beside / "../share/pellucid/").lexically_normal();
  if (HoldsFolder(shared, name)) return shared;
  return beside;
}

std::filesystem::path FindDataRoot(const std::filesystem::path& name) {
  return FindDataRoot(GetProgramFolder(), name);
}

}  // namespace pellucid
