#include "core/projector_import.h"

#include "core/file_image.h"
#include "core/projector_scanner.h"
#include "core/rar_projector.h"

namespace pellucid {
namespace {

// Scans an image that was read: the archive first when there is one, then
// the plain scan when the archive yielded nothing.
void ScanImage(const FileImage& image, MovieList& list, ImportOutcome& outcome) {
  ImportBudget budget = ImportBudget::ForInputSize(image.size);
  if (IsRarPackaged(image)) {
    ScanRarImage(image, list, budget);
    if (!list.empty()) outcome.kind = ProjectorKind::kRar;
  }
  if (list.empty() && !budget.Exhausted()) ScanProjectorImage(image, list, budget);
  const BudgetLimit limit = budget.Exceeded();
  if (limit != BudgetLimit::kNone) {
    outcome.budget_stop = BudgetStop{
        limit, limit == BudgetLimit::kWritten ? budget.written_limit() : budget.inflated_limit()};
  }
}

}  // namespace

ImportOutcome ImportProjector(const std::filesystem::path& path, MovieList& list) {
  ClearMovieList(&list);
  ImportOutcome outcome;
  FileImage image;
  try {
    outcome.open_error = ReadInputImage(path, image);
  } catch (const FileError& error) {
    outcome.not_regular_file = IsNonRegularFileRefusal(error);
    outcome.error = error;
    return outcome;
  }
  outcome.from_stream = image.from_stream;
  outcome.readable = image.size > 0;
  if (!outcome.readable) return outcome;
  try {
    ScanImage(image, list, outcome);
  } catch (const FileError& error) {
    outcome.error = error;
  }
  return outcome;
}

std::string DescribeBudgetStop(const BudgetStop& stop) {
  const uint64_t mib = stop.limit_bytes >> 20;
  const std::string what = stop.limit == BudgetLimit::kWritten
                               ? "temporary files reached " + std::to_string(mib) + " MiB"
                               : "decompressed data reached " + std::to_string(mib) + " MiB";
  return "import stopped early: its " + what +
         ", far more than this input can hold without repeating itself; "
         "the movies found until then are kept";
}

}  // namespace pellucid
