// Saving the whole generated text through the viewer with a line break after every display line, the
// window wrapping at its width.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

void BM_SaveLineBreaks(benchmark::State& state) {
  TTextViewer viewer;
  viewer.Font().SetSize(12);
  TTestHost host(viewer, 600, 400);
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::make_unique<TFileStream>(BenchTextFile(), fmOpenRead | fmShareDenyNone));
  viewer.SetWrapMode(opWrapScreenWidth);
  viewer.SetTextStore(std::move(store));
  viewer.SaveMode = smLineBreaks;
  const std::string target = BenchTempPath("saved-line-breaks.txt");
  Longint total = 0;
  for (auto _ : state) {
    // The file editor saves under a fresh name; replacing an old file would add freeing its pages.
    state.PauseTiming();
    ::unlink(target.c_str());
    state.ResumeTiming();
    viewer.SaveToFile(target);
    total += viewer.GetTextSize();
  }
  ::unlink(target.c_str());
  state.SetBytesProcessed(total);
}
// Wall time: the user waits for all of it, the file system's part included.
BENCHMARK(BM_SaveLineBreaks)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
