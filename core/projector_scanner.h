// Finding the movies of a plain projector: an executable whose file image
// holds one or more movies anywhere, found by their signatures "FWS"
// (uncompressed), "CWS" (zlib-compressed) and "ZWS" (LZMA-compressed), in
// any letter case, and by the trailer a Windows projector ends with.
#pragma once

#include "core/import_budget.h"
#include "core/import_options.h"
#include "core/movie_list.h"
#include "core/signature_search.h"

namespace pellucid {

struct FileImage;

// Appends to `list` every accepted "FWS" movie of the image in file order,
// followed by every accepted "CWS" movie in file order, then every accepted
// "ZWS" movie in file order, then the movie the projector's trailer names
// when no record starts at its offset yet; each is written to its temporary
// file first. The search resumes three bytes after every candidate, so
// movies stored inside other movies are found too. Stops adding movies once
// `budget` is exhausted (the caller can ask it why). File errors (writing a
// temporary movie) and allocation failures propagate; the records appended
// before stay in the list. `search` is how the signatures are searched for.
void ScanProjectorImage(const FileImage& image, MovieList& list, ImportBudget& budget,
                        const ImportOptions& options, const SearchOptions& search = {});

}  // namespace pellucid
