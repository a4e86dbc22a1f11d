// Completing a CNAE subclass as the consultant types, with Google Benchmark:
// `quvera-bench-cnae-completion [--benchmark_...]`. Each figure is one
// keystroke's completeCnaeSubclass over the 1,332 subclasses, with the rows a
// completion list shows; a keystroke must be answered in well under a
// millisecond. Texts that find nothing scan the whole table, the slowest case.
// There is no floor: the figure is read against that millisecond.
#include "catalogue/Cnae.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t kShown = 20; // rows of the completion list

void add(const std::string &figure, const char *typed)
{
    benchmark::RegisterBenchmark(("completion:" + figure).c_str(),
                                 [typed](benchmark::State &state) {
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(
                                             catalogue::completeCnaeSubclass(typed, kShown));
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    // The folded names are made on the first completion of a process: not in a figure.
    benchmark::DoNotOptimize(catalogue::completeCnaeSubclass("a", kShown));

    add("code.first-digit", "4");
    add("code.class", "47.11-3");
    add("code.none", "9999");
    add("word.first-letter", "c");
    add("word.accented", "comércio");
    add("words.few-found", "manutencao eletrica");
    add("words.three", "comercio varejista hipermercados");
    add("word.none", "xilofone");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
