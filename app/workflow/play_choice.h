// What a play window shows and how: the choice the window's Play button and
// `pellucid --play FILE` share, made without a toolkit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "app/workflow/frame_size.h"
#include "core/movie_record.h"

namespace pellucid {

struct ImportResult;

struct PlayChoice {
  std::filesystem::path movie;   // the movie's temporary file
  std::u16string label;          // the window's title: the movie's label
  FrameSize size;                // the movie at its own size
  std::filesystem::path folder;  // files it may load by relative name
};

// `record` played under `label`, beside the files of `folder`.
PlayChoice ChoosePlay(const embed_headinf& record, std::u16string label,
                      std::filesystem::path folder);

// The folder whose files the movies imported from `input` may load by
// relative name: a bundle's resources, else the folder `input` is in.
std::filesystem::path MovieFolder(const std::filesystem::path& input, const ImportResult& result);

// The label of movie `index` as the list shows it, "<base>[<index>].swf",
// the base name's bytes kept.
std::u16string MovieItemLabel(const std::string& base_name, size_t index);

// Whether `input` can be imported with nothing to wait for: a regular file
// or a bundle folder. (A FIFO would wait for its writer, where nothing can
// cancel the read.)
bool ReadsWithoutWaiting(const std::filesystem::path& input);

// The main movie of the projector `input` (the one its trailer names, else
// the first), labelled as the list labels it; none when `result` holds no
// movie.
std::optional<PlayChoice> ChooseMainMovie(const std::filesystem::path& input,
                                          const ImportResult& result);

}  // namespace pellucid
