// The one main() of the benchmark program; every bench/*.cpp only registers benchmarks.
// The Qt application lives in main()'s own frame: the timer benchmarks need one, and Qt must
// be shut down before the exit handlers run (a static application crashed there).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <clocale>
#include <string>

namespace veltra {
int slideShowPeakChild(const std::string& mode, const std::string& dir);  // slideshow_bench.cpp
}

int main(int argc, char** argv) {
  // A child the slide-show memory benchmark starts: a fresh process measures only itself.
  if (argc == 4 && std::string(argv[1]) == "--slide-show-peak")
    return veltra::slideShowPeakChild(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    QCoreApplication app(argc, argv);
    // Qt takes the locale from the environment; libmpv refuses to start without a C LC_NUMERIC.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
