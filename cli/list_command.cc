#include "cli/list_command.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/exit_status.h"
#include "cli/input_scan.h"
#include "cli/json.h"
#include "core/movie_labels.h"
#include "core/rar_projector.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

std::string MemberForDisplay(const embed_headinf& movie) {
  return Utf16ToUtf8(DecodeMemberName(movie.member_name));
}

const char* KindName(ProjectorKind kind) {
  return kind == ProjectorKind::kRar ? "rar" : "plain";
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
  if (input.kind == ProjectorKind::kRar) out << ", \"member\": " << JsonString(MemberForDisplay(m));
  out << ", \"offset\": " << m.movie_offset << "}";
  return out.str();
}

std::string InputJson(const ScannedInput& input) {
  std::ostringstream out;
  out << "  {\"input\": " << JsonString(input.path.string()) << ", \"kind\": \""
      << KindName(input.kind) << "\", ";
  if (!input.error.empty()) out << "\"error\": " << JsonString(input.error) << ", ";
  out << "\"movies\": [";
  for (size_t i = 0; i < input.movies.size(); ++i)
    out << (i ? ",\n    " : "\n    ") << MovieJson(input, i);
  out << (input.movies.empty() ? "]}" : "\n  ]}");
  return out.str();
}

std::string MovieLine(const ScannedInput& input, size_t index) {
  const embed_headinf& m = input.movies[index];
  std::ostringstream out;
  out << "  " << MovieLabel(input.base_name, index) << "  " << m.signature << "  version "
      << m.version << "  " << m.file_length << " bytes  "
      << (m.compressed ? "compressed" : "uncompressed") << "  " << m.x_max / 20 << "x"
      << m.y_max / 20 << " px  " << m.frame_rate << " fps  " << m.frame_count
      << (m.frame_count == 1 ? " frame" : " frames");
  if (input.kind == ProjectorKind::kRar) out << "  member " << MemberForDisplay(m);
  out << "  at offset " << m.movie_offset;
  return out.str();
}

void PrintText(const ScannedInput& input) {
  if (!input.error.empty()) return;
  const size_t count = input.movies.size();
  std::cout << input.path.string() << ": " << count << (count == 1 ? " movie" : " movies") << " ("
            << KindName(input.kind) << " projector)\n";
  for (size_t i = 0; i < count; ++i) std::cout << MovieLine(input, i) << "\n";
}

}  // namespace

int RunList(const Options& options) {
  ExitStatus status;
  if (options.json) std::cout << "[\n";
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    auto input = std::make_unique<ScannedInput>(options.inputs[i]);
    ScanInput(*input);
    status.Note(*input);
    if (options.json) {
      std::cout << InputJson(*input) << (i + 1 < options.inputs.size() ? ",\n" : "\n");
    } else {
      PrintText(*input);
    }
    std::cout.flush();
  }
  if (options.json) std::cout << "]\n";
  return status.Code();
}

}  // namespace pellucid::cli
