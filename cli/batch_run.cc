/*
 * Scans the inputs of this run's share and hands on one report for each, in input order. RunInputs
 * picks the share, caps the number of jobs and gives RunBatch two callbacks: one calls ScanOne,
 * possibly on several threads at once, the other notes and prints a finished report on the calling
 * thread. RunBatch counts positions within the share, so both callbacks translate them through
 * `members` into numbers of the whole set.
 */
#include "cli/batch_run.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include "cli/shard.h"
#include "cli/terminal_text.h"
#include "core/import_options.h"
#include "platform/file_status.h"
#include "platform/processor_count.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// What each import is asked for. Inputs in parallel already keep the cores
// busy; the cores left over per input recompress its movies.
ImportOptions ImportOptionsFor(const Options& options, unsigned jobs) {
  ImportOptions import;
  import.keep_exact_copies = options.exact;
  if (jobs > 1) {
    // Whole division: 16 processors and 4 jobs give 4 workers per input, while 8 processors and 6
    // jobs give 1, which is set to 0.
    const unsigned per_input = UsableProcessorCount() / jobs;
    import.recompression_workers = per_input >= 2 ? per_input : 0;
  }
  return import;
}

InputReport ScanOne(size_t index, const InputFile& file, const ImportOptions& import,
                    const ScanReporter& reporter) {
  InputReport report;
  report.bytes = file.size;
  ScannedInput input(file.path);
  ScanInput(input, import);
  // The walk records 0 for a bundle folder, so the size is asked for again, following links.
  if (report.bytes == 0) {
    report.bytes = StatusOf(file.path, true).identity.size;
  }
  for (const auto& warning : input.warnings) report.messages.push_back(warning);
  if (!input.error.empty()) {
    report.messages.push_back(TerminalText(PathToUtf8(input.path) + ": " + input.error));
    report.failed = true;
  }
  if (!input.stopped_early.empty()) {
    report.messages.push_back(TerminalText(PathToUtf8(input.path)) + ": " + input.stopped_early);
    report.failed = true;
  }
  // Runs while `input` still holds the movies' temporary files; they go when this function
  // returns, so the reporter must finish with them here.
  reporter(index, file, input, report);
  return report;
}

// The numbers in `set` of the inputs of this run's share, in their order.
std::vector<size_t> ShareMembers(const InputSet& set, const Shard& shard) {
  std::vector<size_t> members;
  for (size_t i = 0; i < set.files.size(); ++i)
    if (InShard(set.files[i].path, shard)) members.push_back(i);
  return members;
}

void PrintCount(const InputSet& set, const std::vector<size_t>& tried, size_t with_movies,
                size_t movies) {
  const bool walked = std::any_of(tried.begin(), tried.end(),
                                  [&](size_t i) { return set.files[i].found_in_folder; });
  if (!walked) return;
  std::cerr << "pellucid-cli: " << tried.size() << (tried.size() == 1 ? " file" : " files")
            << " tried, " << with_movies << " with movies (" << movies
            << (movies == 1 ? " movie" : " movies") << "), " << tried.size() - with_movies
            << " without\n";
}

}  // namespace

unsigned JobCount(const Options& options) {
  return options.jobs != 0 ? options.jobs : UsableProcessorCount();
}

InputSet ExpandOptionInputs(const Options& options) {
  return ExpandInputs(options.inputs, options.recursive, options.follow_links);
}

int RunInputs(const Options& options, const InputSet& set, const ScanReporter& reporter,
              const ReportPrinter& printer) {
  ExitStatus status;
  // A folder the walk could not read may hide inputs of any share: every
  // share reports it.
  for (const auto& error : set.errors) status.Error(error);
  const std::vector<size_t> members = ShareMembers(set, options.shard);
  // A single input keeps every core for recompressing its movies.
  const auto jobs = static_cast<unsigned>(
      std::min<size_t>(JobCount(options), std::max<size_t>(1, members.size())));
  // Uses the capped job count: with 16 processors, 8 jobs wanted and a share of 2 inputs, `jobs`
  // is 2 and each import gets 8 workers.
  const ImportOptions import = ImportOptionsFor(options, jobs);
  ProgressLine progress(!options.quiet && members.size() > 1, members.size());
  size_t with_movies = 0, movies = 0;
  RunBatch(
      members.size(), jobs,
      [&](size_t i) { return ScanOne(members[i], set.files[members[i]], import, reporter); },
      [&](size_t i, InputReport& report) {
        // Comes before the printer, which may end the process on a closed standard output; the
        // messages would then be lost.
        status.Note(report);
        printer(members[i], report);
        with_movies += report.movies > 0;
        movies += report.movies;
      },
      progress);
  if (!options.quiet) PrintCount(set, members, with_movies, movies);
  return status.Code();
}

}  // namespace pellucid::cli
