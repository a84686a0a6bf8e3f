// Test helper: an environment variable set for the lifetime of the object
// and put back as it was afterwards, on both systems.
#pragma once

#include <cstdlib>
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

inline void SetEnvironmentVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");  // "" removes it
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
    if (const char* old = std::getenv(name)) old_ = old;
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
