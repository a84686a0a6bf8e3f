/*
 * Moves an open file between objects: the source's handle becomes kClosed, so just one destructor
 * closes it, and assignment first closes the file it held before.
 */
#include "platform/input_file.h"

#include <utility>

namespace pellucid {

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(other.handle_),
      type_(other.type_),
      identity_(other.identity_),
      path_(std::move(other.path_)) {
  other.handle_ = kClosed;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    type_ = other.type_;
    identity_ = other.identity_;
    path_ = std::move(other.path_);
    other.handle_ = kClosed;
  }
  return *this;
}

}  // namespace pellucid
