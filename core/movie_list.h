// The movies of one input, in the order the scan found them, owning their
// temporary files: a record's files are deleted when it leaves the list,
// however the list ends (cleared, cut, assigned over or destroyed).
#pragma once

#include <cstddef>
#include <vector>

#include "core/movie_record.h"

namespace pellucid {

class MovieList {
 public:
  using value_type = embed_headinf;
  using iterator = std::vector<embed_headinf>::iterator;
  using const_iterator = std::vector<embed_headinf>::const_iterator;

  MovieList() = default;
  ~MovieList();
  MovieList(MovieList&& other) noexcept;
  // Deletes this list's files first, then takes over the other's.
  MovieList& operator=(MovieList&& other) noexcept;
  MovieList(const MovieList&) = delete;
  MovieList& operator=(const MovieList&) = delete;

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  embed_headinf& operator[](size_t index) { return records_[index]; }
  const embed_headinf& operator[](size_t index) const { return records_[index]; }
  const embed_headinf& at(size_t index) const { return records_.at(index); }
  embed_headinf& front() { return records_.front(); }
  const embed_headinf& front() const { return records_.front(); }
  embed_headinf& back() { return records_.back(); }
  const embed_headinf& back() const { return records_.back(); }
  iterator begin() { return records_.begin(); }
  iterator end() { return records_.end(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }

  // The list takes over the record's files.
  void push_back(embed_headinf record) { records_.push_back(std::move(record)); }
  // Deletes the files of the records from `count` on and drops those records.
  void truncate(size_t count);
  // Deletes every record's files and empties the list.
  void clear() { truncate(0); }

 private:
  std::vector<embed_headinf> records_;
};

}  // namespace pellucid
