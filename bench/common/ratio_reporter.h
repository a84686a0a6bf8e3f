// A console reporter that also keeps, for the ratios printed after the run,
// the fastest real time per iteration of each benchmark, under its whole name
// ("ScanProjector/workers:2/real_time") and under its function's name
// ("ScanProjector").
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pellucid::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so the figures can be piped into a file.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      Keep(run.benchmark_name(), seconds);
      Keep(run.run_name.function_name, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints "ratio NAME / YARDSTICK: R" when both ran.
  void PrintRatio(const std::string& name, const std::string& yardstick_name) const {
    const auto measured = seconds_.find(name);
    const auto yardstick = seconds_.find(yardstick_name);
    if (measured == seconds_.end() || yardstick == seconds_.end()) return;
    std::printf("ratio %s / %s: %.2f\n", name.c_str(), yardstick_name.c_str(),
                measured->second / yardstick->second);
  }

 private:
  void Keep(const std::string& name, double seconds) {
    auto [it, added] = seconds_.emplace(name, seconds);
    if (!added && seconds < it->second) it->second = seconds;
  }

  std::map<std::string, double> seconds_;
};

}  // namespace pellucid::bench
