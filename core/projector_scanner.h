// Finding the movies of a plain projector: an executable whose file image
// holds one or more movies anywhere, found by their signatures "FWS"
// (uncompressed), "CWS" (zlib-compressed) and "ZWS" (LZMA-compressed), in
// any letter case, by the header a Linux projector appends to its program
// and by the trailer a Windows projector ends with.
#pragma once

#include <vector>

#include "core/import_budget.h"
#include "core/import_notes.h"
#include "core/import_options.h"
#include "core/movie_list.h"
#include "core/signature_search.h"

namespace pellucid {

struct FileImage;

// Appends to `list` the movie a Linux projector's appended header names
// (core/linux_projector.h), then every accepted "FWS" movie of the image in
// file order, followed by every accepted "CWS" movie in file order, then
// every accepted "ZWS" movie in file order, then the movie the projector's
// trailer names when no record starts at its offset yet; each is written to
// its temporary file first. The appended header's movie is not read again
// by its signature. The search resumes three bytes after every candidate,
// so movies stored inside other movies are found too. Stops adding movies
// once `budget` is exhausted (the caller can ask it why). What kept an
// appended header from being used goes to `notes`. File errors (writing a
// temporary movie) and allocation failures propagate; the records appended
// before stay in the list. `search` is how the signatures are searched for.
void ScanProjectorImage(const FileImage& image, MovieList& list, ImportBudget& budget,
                        const ImportOptions& options, std::vector<ImportNote>& notes,
                        const SearchOptions& search = {});

}  // namespace pellucid
