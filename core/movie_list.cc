#include "core/movie_list.h"

#include "platform/temp_files.h"

namespace pellucid {

MovieList::~MovieList() {
  clear();
}

MovieList::MovieList(MovieList&& other) noexcept : records_(std::move(other.records_)) {
  other.records_.clear();
}

MovieList& MovieList::operator=(MovieList&& other) noexcept {
  if (this != &other) {
    clear();
    records_ = std::move(other.records_);
    other.records_.clear();
  }
  return *this;
}

void MovieList::truncate(size_t count) {
  if (count >= records_.size()) return;
  // A deletion that fails is ignored: the file stays registered, and the
  // exit cleanup tries again.
  for (size_t i = count; i < records_.size(); ++i) {
    if (!records_[i].temp_path.empty()) RemoveTempFile(records_[i].temp_path);
    if (!records_[i].exact_path.empty()) RemoveTempFile(records_[i].exact_path);
  }
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(count), records_.end());
  if (records_.empty()) records_.shrink_to_fit();
}

}  // namespace pellucid
