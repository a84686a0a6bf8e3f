/*
 * Keeps settings as string values under a key for the company and profile in the current user's
 * registry, with an INI file as the other store. The constructor builds registry_key_ from the
 * location; GetString and SetString use the registry when that key is non-empty, and otherwise
 * pass file_ to the shared INI functions. SettingsFilePath works out an INI path under APPDATA
 * without touching the registry. The file calls declared for the INI code are implemented here on
 * Win32.
 */
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "platform/settings_store_system.h"
#include "platform/windows_path.h"
#include "platform/unique_handle_win.h"

namespace pellucid {
namespace {

// A registry value is the store's only when it is a plain string of at most
// this size; anything larger is not one of ours.
constexpr DWORD kMaxValueBytes = 1 << 20;

// Windows wchar_t is 16 bits wide like char16_t, so the text is reinterpreted, not converted. The
// pointer borrows from `text` and is good only while that string lives unchanged.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// `name` as one key name: a "\" would open a key further down.
std::u16string KeyName(std::u16string_view name) {
  std::u16string key(name);
  for (char16_t& c : key) {
    // A NUL is replaced as well because the API takes the key as a C string and would stop reading
    // there.
    if (c == u'\\' || c == u'\0') c = u'_';
  }
  return key;
}

// `name` as one file name: the characters no Windows file name holds, and
// the separators, become "_".
std::wstring SafeFileName(std::u16string_view name) {
  std::wstring file(name.begin(), name.end());
  for (wchar_t& c : file) {
    if (c < 0x20 || std::wstring_view(LR"(\/:*?"<>|)").find(c) != std::wstring_view::npos) c = L'_';
  }
  return file;
}

// The call returns the length without the NUL when the value fits, but the size needed with the
// NUL when it does not; "less than the buffer" tells the two apart. A value of 300 characters
// returns 301 against MAX_PATH (260), the buffer grows to 301, and the second call returns 300.
// The loop also copes with a value that grows between calls.
std::filesystem::path RoamingAppData() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      break;
    }
    folder.resize(length);
  }
  const std::filesystem::path path(folder);
  // A relative APPDATA would make the path depend on the current folder, so it counts as no folder
  // at all.
  return path.is_absolute() ? path : std::filesystem::path();
}

// An empty section puts the values directly in the profile's key. Otherwise section "View" under
// "Software\Acme" gives "Software\Acme\View".
std::u16string SectionKey(const std::u16string& key, std::u16string_view section) {
  return section.empty() ? key : key + u'\\' + KeyName(section);
}

// Tries a buffer of 64 characters (128 bytes) and grows it to the size the call reports, repeating
// in case the value changes in between. If 402 bytes are asked for, the buffer becomes 202
// characters. On success the byte count includes the NUL: "abc" reports 8 bytes, so 4 characters,
// less 1. A missing value, one of another type or one that needs more than kMaxValueBytes gives
// nullopt.
std::optional<std::u16string> ReadRegistryString(const std::u16string& key,
                                                 const std::u16string& name) {
  std::vector<wchar_t> value(64);
  for (;;) {
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    // RRF_RT_REG_SZ: strings only, and the text comes back NUL-terminated.
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, Wide(key), Wide(name), RRF_RT_REG_SZ,
                                          nullptr, value.data(), &bytes);
    if (status == ERROR_SUCCESS) {
      const size_t length = bytes / sizeof(wchar_t);
      return std::u16string(reinterpret_cast<const char16_t*>(value.data()),
                            length > 0 ? length - 1 : 0);
    }
    if (status != ERROR_MORE_DATA || bytes > kMaxValueBytes) return std::nullopt;
    value.resize(bytes / sizeof(wchar_t) + 1);
  }
}

bool WriteRegistryString(const std::u16string& key, const std::u16string& name,
                         const std::u16string& value) {
  HKEY handle = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size of a REG_SZ value is in bytes and counts the terminating NUL: "abc" is stored as 8
  // bytes.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const LSTATUS status = ::RegSetValueExW(handle, Wide(name), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  ::RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

}  // namespace

namespace settings_store_system {

FileRead ReadSmallFile(const std::filesystem::path& file, std::size_t max_size,
                       std::string& bytes) {
  const UniqueHandle handle(::CreateFileW(WindowsApiPath(file).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kMissing
                                                                          : FileRead::kFailed;
  }
  // Only a file on a disk: a pipe or a device could hold the program up.
  LARGE_INTEGER size{};
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK || !::GetFileSizeEx(handle.get(), &size) ||
      static_cast<unsigned long long>(size.QuadPart) > max_size) {
    return FileRead::kFailed;
  }
  bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!::ReadFile(handle.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                    &got, nullptr)) {
      return FileRead::kFailed;
    }
    if (got == 0) break;  // shorter than it was a moment ago
    done += got;
  }
  // Drops the zero filler past the last byte read, so a file that shrank is returned at its real
  // length.
  bytes.resize(done);
  return FileRead::kRead;
}

// Works upwards by recursion until it meets a path that exists, then creates the folders on the
// way back down. The walk also ends at a root, which is its own parent, and at the first part of a
// relative path, whose parent is empty. An existing path that is not a folder gives false.
bool CreateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return false;
  const std::wstring name = WindowsApiPath(folder);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder && !parent.empty() && !CreateFolders(parent)) return false;
  // Another process may create the folder between the check above and this call; that counts as
  // success.
  return ::CreateDirectoryW(name.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool ReplaceFileWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::path temporary = file;
  temporary += L".new-" + std::to_wstring(::GetCurrentProcessId());
  const std::wstring temporary_name = WindowsApiPath(temporary);
  // Declared outside the block because the handle must be closed before the move: it was opened
  // with no sharing, and Windows will not rename a file held that way. A failed write or move ends
  // at the delete below, leaving `file` to its old content.
  bool written = false;
  {
    const UniqueHandle handle(::CreateFileW(temporary_name.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    written =
        bytes.size() <= MAXDWORD &&
        ::WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
        done == bytes.size();
  }
  if (written && ::MoveFileExW(temporary_name.c_str(), WindowsApiPath(file).c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileW(temporary_name.c_str());
  return false;
}

}  // namespace settings_store_system

std::filesystem::path SettingsFilePath(const SettingsLocation& location) {
  const std::filesystem::path home = RoamingAppData();
  if (home.empty()) return {};
  // Company "Acme" alone gives "Acme.ini"; with profile "Main" it gives "Acme\Main.ini".
  if (location.profile.empty()) return home / (SafeFileName(location.company) + L".ini");
  return home / SafeFileName(location.company) / (SafeFileName(location.profile) + L".ini");
}

SettingsStore::SettingsStore(const SettingsLocation& location) {
  // Each name goes through KeyName separately, so the backslashes added here are the only ones
  // that separate levels.
  registry_key_ = u"Software\\" + KeyName(location.company);
  if (!location.profile.empty()) registry_key_ += u'\\' + KeyName(location.profile);
}

std::u16string SettingsStore::GetString(std::u16string_view section, std::u16string_view name,
                                        std::u16string_view fallback) const {
  if (registry_key_.empty())
    return settings_store_system::GetIniFileString(file_, section, name, fallback);
  // The fallback stands in for every failed read, so a caller cannot tell an absent value from an
  // unreadable one. A stored empty string is returned as empty.
  return ReadRegistryString(SectionKey(registry_key_, section), std::u16string(name))
      .value_or(std::u16string(fallback));
}

bool SettingsStore::SetString(std::u16string_view section, std::u16string_view name,
                              std::u16string_view value) const {
  if (registry_key_.empty())
    return settings_store_system::SetIniFileString(file_, section, name, value);
  using settings_store_system::HoldsLineBreak;
  // The registry could hold line breaks, but text that would add lines to an INI file is refused
  // here too, before any key is created.
  if (HoldsLineBreak(section) || HoldsLineBreak(name) || HoldsLineBreak(value)) return false;
  return WriteRegistryString(SectionKey(registry_key_, section), std::u16string(name),
                             std::u16string(value));
}

}  // namespace pellucid
