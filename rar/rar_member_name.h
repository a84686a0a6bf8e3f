// Member lookup: names compare equal when they match byte for byte after
// '\' and '/' have become '_' and ASCII a-z have become A-Z, so "dir/Movie.swf",
// "DIR\movie.SWF" and "dir_movie.swf" all name the same member. Both names
// end at their first NUL.
#pragma once

bool rar_names_match(const char* wanted, const char* stored);
