// Whether scans also keep each movie's bytes exactly as stored in the input
// (see `embed_headinf::exact_path`). Off by default: the temporary movie
// files are then all a scan writes. Set before scanning; scans only read it.
#pragma once

namespace pellucid {

void SetExactCopiesWanted(bool wanted);
bool ExactCopiesWanted();

}  // namespace pellucid
