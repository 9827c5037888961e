// The text viewer on the generated mail text, through the test backend: the first screen after opening,
// far jumps before the layout is done, and the background layout of the whole text with the memory the
// viewer keeps for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

constexpr int Rows = 50;

std::unique_ptr<TTextStream> OpenBenchText() {
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::make_unique<TFileStream>(BenchTextFile(), fmOpenRead | fmShareDenyNone));
  return store;
}

// A viewer in a test window 80 characters wide and Rows lines high.
struct TBenchWindow {
  TBenchWindow() : host(Prepared(viewer), 640, Rows * 16) {}
  static TTextViewer& Prepared(TTextViewer& Viewer) {
    Viewer.Font().SetSize(12);
    return Viewer;
  }
  void Open() {
    viewer.SetTextStore(OpenBenchText());
    host.PaintPending();
  }
  void LayOut() {
    for (bool done = false; !done;) viewer.IdleHandler(Application(), done);
  }
  TTestApplication app;
  TTextViewer viewer;
  TTestHost host;
};

// Resident memory of the process in bytes.
Longint ResidentBytes() {
  long total = 0;
  long resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
  std::fclose(f);
  return static_cast<Longint>(resident) * ::sysconf(_SC_PAGESIZE);
}

void BM_OpenFirstScreen(benchmark::State& state) {
  TBenchWindow w;
  for (auto _ : state) {
    w.Open();
    benchmark::DoNotOptimize(w.host.Screen.Row(Rows - 1));
  }
  state.counters["text_bytes"] = static_cast<double>(BenchTextSize());
}
BENCHMARK(BM_OpenFirstScreen)->Unit(benchmark::kMicrosecond);

// The thumb dragged to the middle of a text just opened, then the window painted.
void BM_JumpMiddle(benchmark::State& state) {
  TBenchWindow w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    state.ResumeTiming();
    w.host.ScrollBarAction(SB_VERT, SB_THUMBTRACK, w.viewer.VertScrollBar().RangeMax() / 2);
    w.host.PaintPending();
    benchmark::DoNotOptimize(w.host.Screen.Row(0));
  }
}
BENCHMARK(BM_JumpMiddle)->Unit(benchmark::kMicrosecond);

// TextEnd in a text just opened, the layout far from done, then the window painted.
void BM_JumpEnd(benchmark::State& state) {
  TBenchWindow w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Open();
    state.ResumeTiming();
    w.viewer.TextEnd();
    w.host.PaintPending();
    benchmark::DoNotOptimize(w.host.Screen.Row(0));
  }
}
BENCHMARK(BM_JumpEnd)->Unit(benchmark::kMicrosecond);

// Idle slices until the whole text is laid out; the counters show what the viewer keeps for it.
void BM_BackgroundLayout(benchmark::State& state) {
  TBenchWindow w;
  Longint total = 0;
  Longint residentGrowth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.viewer.SetTextStore(nullptr);
    const Longint before = ResidentBytes();
    w.Open();
    state.ResumeTiming();
    w.LayOut();
    state.PauseTiming();
    residentGrowth = std::max(residentGrowth, ResidentBytes() - before);
    total += w.viewer.GetTextSize();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(total);
  state.counters["lines"] = static_cast<double>(w.viewer.GetLastLine());
  state.counters["pages"] = static_cast<double>(w.viewer.GetPageCount());
  state.counters["viewer_layout_bytes"] = static_cast<double>(w.viewer.LayoutMemoryBytes());
  state.counters["resident_growth_bytes"] = static_cast<double>(residentGrowth);
}
BENCHMARK(BM_BackgroundLayout)->Unit(benchmark::kMillisecond);

// The layout from a text just opened to its last page with the argument's number of layout threads
// (1: the idle slices alone), in wall time: workers lay out chunks while the slices take them.
void BM_ParallelLayout(benchmark::State& state) {
  TBenchWindow w;
  w.viewer.SetLayoutThreads(static_cast<int>(state.range(0)));
  Longint total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.viewer.SetTextStore(nullptr);
    state.ResumeTiming();
    w.Open();
    w.LayOut();
    total += w.viewer.GetTextSize();
  }
  state.SetBytesProcessed(total);
  state.counters["lines"] = static_cast<double>(w.viewer.GetLastLine());
  state.counters["pages"] = static_cast<double>(w.viewer.GetPageCount());
}
BENCHMARK(BM_ParallelLayout)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
