/*
 * Prints the movies found in the inputs as text, as one JSON array or as one JSON object per line.
 * RunList gives RunInputs two callbacks: the first has Render turn a scanned input into a finished
 * string in its report, the second writes that string and flushes it. Render fills only the report
 * it is given; the brackets and commas of the array belong to RunList, which keeps track of
 * whether an object came before.
 */
#include "cli/list_command.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/batch_run.h"
#include "cli/interrupt_cleanup.h"
#include "cli/json.h"
#include "cli/sha256.h"
#include "cli/terminal_text.h"
#include "core/movie_labels.h"
#include "core/rar_projector.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// The result is unescaped UTF-8: MovieJson passes it through JsonString, MovieLine through
// TerminalText.
std::string MemberForDisplay(const embed_headinf& movie) {
  return Utf16ToUtf8(DecodeMemberName(movie.member_name));
}

const char* CompressionName(Compression compression) {
  switch (compression) {
    case Compression::kZlib:
      return "zlib";
    case Compression::kLzma:
      return "lzma";
    case Compression::kNone:
      break;
  }
  return "none";
}

// The compression as the text listing shows it.
const char* CompressionText(Compression compression) {
  switch (compression) {
    case Compression::kZlib:
      return "compressed";
    case Compression::kLzma:
      return "lzma";
    case Compression::kNone:
      break;
  }
  return "uncompressed";
}

// The "found_by" field older readers know: "trailer" for a movie whose
// extent a Windows or Linux projector records (the layout tells which
// record), "file" for a Mac bundle's movie file, else "signature".
const char* FoundByName(MovieLayout layout) {
  // Tested first, so a bundle's movie is a "file" whatever ExtentRecordedByProjector says of its
  // layout.
  if (layout == MovieLayout::kMacBundle) return "file";
  return ExtentRecordedByProjector(layout) ? "trailer" : "signature";
}

// The layout in words in the text listing, for the movies not found by
// their signature alone.
const char* LayoutText(MovieLayout layout) {
  switch (layout) {
    case MovieLayout::kRarMember:
      return "RAR member";
    case MovieLayout::kWindowsTrailer:
      return "Windows trailer";
    case MovieLayout::kLinuxAppended:
      return "Linux appended header";
    case MovieLayout::kMacBundle:
      return "Mac bundle";
    case MovieLayout::kSignature:
      break;
  }
  // Null makes MovieLine leave out the parentheses after the offset.
  return nullptr;
}

const char* KindName(ProjectorKind kind) {
  switch (kind) {
    case ProjectorKind::kRar:
      return "rar";
    case ProjectorKind::kMacBundle:
      return "mac-bundle";
    case ProjectorKind::kPlain:
      break;
  }
  return "plain";
}

// The SHA-256 of the movie as extract writes it: its temporary file.
std::string MovieSha256(const embed_headinf& movie) {
  try {
    // JsonString adds the quotes here, so a hash is a JSON string, while a failure to compute it
    // gives the bare null.
    return JsonString(FileSha256(movie.temp_path));
  } catch (const std::exception&) {
    return "null";
  }
}

std::string MovieJson(const ScannedInput& input, size_t index) {
  const embed_headinf& m = input.movies[index];
  std::ostringstream out;
  out << "{\"index\": " << index
      << ", \"label\": " << JsonString(MovieLabel(input.base_name, index))
      << ", \"signature\": " << JsonString(m.signature) << ", \"version\": " << m.version
      << ", \"declared_length\": " << m.file_length
      << ", \"compressed\": " << (m.compressed ? "true" : "false")
      << ", \"rect_bits\": " << m.rect_bits << ", \"x_min\": " << m.x_min
      << ", \"x_max\": " << m.x_max << ", \"y_min\": " << m.y_min << ", \"y_max\": " << m.y_max
      << ", \"frame_rate\": " << m.frame_rate << ", \"frame_count\": " << m.frame_count;
  if (input.kind != ProjectorKind::kPlain) out << ", \"member\": " << JsonString(MemberForDisplay(m));
  out << ", \"offset\": " << m.movie_offset << ", \"sha256\": " << MovieSha256(m)
      << ", \"compression\": \"" << CompressionName(m.compression) << "\", \"found_by\": \""
      << FoundByName(m.layout) << "\", \"layout\": \"" << MovieLayoutName(m.layout)
      << "\", \"stored_length\": " << m.stored_length;
  // Written only when true; its absence means the movie was not marked as damaged.
  if (m.damaged) out << ", \"damaged\": true";
  out << "}";
  return out.str();
}

// One input as a JSON object; `indent` and `separator` shape the document
// form ("  ", ",\n    ") or the one-line form ("", ", ").
std::string InputJson(const ScannedInput& input, const char* indent, const char* separator,
                      const char* closing) {
  std::ostringstream out;
  out << indent << "{\"input\": " << JsonPath(input.path) << ", \"kind\": \""
      << KindName(input.kind) << "\", ";
  if (!input.error.empty()) out << "\"error\": " << JsonString(input.error) << ", ";
  if (!input.stopped_early.empty())
    out << "\"warning\": " << JsonString(input.stopped_early) << ", ";
  out << "\"movies\": [";
  // The comma comes from this loop and the separator holds only white space: "\n    " puts each
  // movie on its own line, "" gives [{...},{...}].
  for (size_t i = 0; i < input.movies.size(); ++i)
    out << (i ? "," : "") << separator << MovieJson(input, i);
  // With no movies the list closes at once as [], so the line break in `closing` is not used.
  out << (input.movies.empty() ? "]}" : closing);
  return out.str();
}

std::string MovieLine(const ScannedInput& input, size_t index) {
  const embed_headinf& m = input.movies[index];
  std::ostringstream out;
  // The frame rectangle is in twips, 20 to a pixel: x_max 11000 and y_max 8000 print as 550x400
  // px.
  out << "  " << TerminalText(MovieLabel(input.base_name, index)) << "  " << m.signature
      << "  version " << m.version << "  " << m.file_length << " bytes  "
      << CompressionText(m.compression) << "  " << m.x_max / 20 << "x" << m.y_max / 20 << " px  "
      << m.frame_rate << " fps  " << m.frame_count << (m.frame_count == 1 ? " frame" : " frames");
  if (input.kind != ProjectorKind::kPlain) out << "  member " << TerminalText(MemberForDisplay(m));
  out << "  at offset " << m.movie_offset;
  if (const char* layout = LayoutText(m.layout)) out << " (" << layout << ")";
  if (m.damaged) out << "  damaged";
  return out.str();
}

std::string Text(const ScannedInput& input) {
  // The text form prints nothing for an input with an error; InputJson carries the error as a
  // field.
  if (!input.error.empty()) return {};
  std::ostringstream out;
  const size_t count = input.movies.size();
  out << TerminalText(PathToUtf8(input.path)) << ": " << count
      << (count == 1 ? " movie" : " movies") << " (" << KindName(input.kind) << " projector)\n";
  for (size_t i = 0; i < count; ++i) out << MovieLine(input, i) << "\n";
  return out.str();
}

void Render(const Options& options, const InputFile& file, ScannedInput& input,
            InputReport& report) {
  report.movies = input.movies.size();
  if (options.json) {
    // No newline at the end: RunList adds it with the comma or the closing bracket.
    report.out = InputJson(input, "  ", "\n    ", "\n  ]}");
  } else if (options.jsonl) {
    // JsonString escapes newlines, so none in a path or message can split the object over two
    // lines.
    report.out = InputJson(input, "", "", "]}") + "\n";
  } else if (!(file.found_in_folder && input.movies.empty() && input.error.empty())) {
    report.out = Text(input);  // files of a walk without movies are only counted
  }
}

}  // namespace

int RunList(const Options& options) {
  if (options.json) std::cout << "[\n";
  bool first = true;
  const int status = RunInputs(
      options, ExpandOptionInputs(options),
      [&](size_t, const InputFile& file, ScannedInput& input, InputReport& report) {
        Render(options, file, input, report);
      },
      [&](size_t, const InputReport& report) {
        // The comma goes before an object, since at the time of writing it is not known whether
        // another will follow.
        if (options.json && !first) std::cout << ",\n";
        std::cout << report.out;
        // Flushed per input, so a --jsonl reader gets each line at once and a closed output ends
        // the run here, not after the remaining inputs.
        FlushStandardOutput();
        first = false;
      });
  // No input gives "[\n]\n"; otherwise the last object still needs its line break before the
  // bracket.
  if (options.json) std::cout << (first ? "]\n" : "\n]\n");
  FlushStandardOutput();
  return status;
}

}  // namespace pellucid::cli
