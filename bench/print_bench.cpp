// Printing 10 MiB of the generated mail-like text through the recording printer: the printer's layout of
// the whole text, then every page with title and page number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "support/test_host.h"
#include "support/test_printer.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

constexpr Longint PrintedBytes = Longint{10} << 20;

std::unique_ptr<TTextStream> FirstBytesOfBenchText(Longint Count) {
  TFileStream file(BenchTextFile(), fmOpenRead | fmShareDenyNone);
  Count = std::min(Count, file.GetSize());
  std::vector<char> bytes(static_cast<size_t>(Count));
  file.ReadBuffer(bytes.data(), Count);
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer(bytes.data(), Count);
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::move(memory));
  return store;
}

void BM_PrintToTestPrinter(benchmark::State& state) {
  TTestPrinter printer(300);
  SetPrinter(&printer);
  {
    TTextViewer viewer;
    viewer.Font().SetSize(10);
    TTestHost host(viewer, 600, 400);
    viewer.SetWrapMode(opWrapScreenWidth);
    viewer.SetTextStore(FirstBytesOfBenchText(PrintedBytes));
    Longint total = 0;
    for (auto _ : state) {
      viewer.Print("Title", "Job", true, true, 0, 0, 0);
      total += viewer.GetTextSize();
    }
    state.SetBytesProcessed(total);
    state.counters["pages"] = static_cast<double>(printer.Pages.size());
  }
  SetPrinter(nullptr);
}
// Wall time: the user waits for all of it.
BENCHMARK(BM_PrintToTestPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
