// Test helper: an environment variable set for the lifetime of the object
// and put back as it was afterwards, on both systems.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pellucid::testing {

// The variable that names the system's temporary folder (TMP and TEMP on
// Windows, where TMP is asked first).
#ifdef _WIN32
inline constexpr const char* kTemporaryFolderVariable = "TMP";
#else
inline constexpr const char* kTemporaryFolderVariable = "TMPDIR";
#endif

#ifdef _WIN32
// Names and values are UTF-8 here, as every narrow text of the program is
// on Windows; the environment itself is UTF-16.
inline std::wstring EnvironmentText(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).native();
}
#endif

// The variable's value, or nothing when it is not set.
inline std::optional<std::string> GetEnvironmentVariable(const char* name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(EnvironmentText(name).c_str());
  if (value == nullptr) return std::nullopt;
  const std::u8string utf8 = std::filesystem::path(value).u8string();
  return std::string(utf8.begin(), utf8.end());
#else
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

inline void SetEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // Changes the C runtime's copy and the process's, which the system's
  // functions (GetTempPathW) read; "" removes the variable.
  _wputenv_s(EnvironmentText(name).c_str(), value ? EnvironmentText(*value).c_str() : L"");
#else
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
#endif
}

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value)
      : name_(name) {
    old_ = GetEnvironmentVariable(name);
    SetEnvironmentVariable(name, value);
  }
  ~ScopedEnvironmentVariable() { SetEnvironmentVariable(name_, old_); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace pellucid::testing
