// The one main() of the benchmark program; every bench/*.cpp only registers benchmarks.
// The Qt application lives in main()'s own frame: the timer benchmarks need one, and Qt must
// be shut down before the exit handlers run (a static application crashed there).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <clocale>

int main(int argc, char** argv) {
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
