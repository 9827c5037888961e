// Searching through the viewer on the generated mail text: FindNext as the find-again command runs it,
// in busy mode with its progress reports and the message pump of the test window; and the Find command
// as the program runs it: the mail editor over the opened file (the piece list's read window), its
// progress shown in a progress meter.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_files.h"
#include "editor/mail_editor.h"
#include "editor/progress_meter.h"
#include "platform/file_stream.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

// Searches the whole text, from its start, for a pattern that does not occur in it.
void FindNextAbsent(benchmark::State& state, const std::string& Pattern, Word Options) {
  TTestApplication app;
  TTextViewer viewer;
  viewer.Font().SetSize(12);
  TTestHost host(viewer, 640, 400);
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::make_unique<TFileStream>(BenchTextFile(), fmOpenRead | fmShareDenyNone));
  viewer.SetTextStore(std::move(store));
  host.PaintPending();
  Longint reports = 0;
  viewer.OnProgressEvent = [&reports](TLinesViewer&, Longint, Longint, bool&) { ++reports; };
  if (viewer.Find(nullptr, Pattern, Options)) state.SkipWithError("the pattern occurs in the text");
  Longint total = 0;
  for (auto _ : state) {
    viewer.MoveCaretToOffset(0, false);
    if (viewer.FindNext(nullptr)) state.SkipWithError("the pattern occurs in the text");
    total += viewer.GetTextSize();
  }
  state.SetBytesProcessed(total);
  state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}

void BM_FindNext_Absent(benchmark::State& state) { FindNextAbsent(state, "Zebra crossing", frDown | frMatchCase); }
BENCHMARK(BM_FindNext_Absent)->Unit(benchmark::kMillisecond);

void BM_FindNext_Absent_NoCase(benchmark::State& state) { FindNextAbsent(state, "ZEBRA CROSSING", frDown); }
BENCHMARK(BM_FindNext_Absent_NoCase)->Unit(benchmark::kMillisecond);

// What the window system's drawing leaves behind in the program: Qt's and its libraries' AVX code may
// return with the upper halves of the vector registers in use, which makes the SSE loops that follow
// depend on them (the program's Find ran at half the benchmark's speed so). Each pump of the test
// application does the same, where the processor has AVX.
void LeaveUpperVectorHalvesInUse() {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) __asm__ volatile("vcmpps $15, %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
#endif
}

// The Find command from the caret at the text's start, as the Find dialog's Find Next button runs it.
void FindCommandAbsent(benchmark::State& state, const std::string& Pattern, Word Options) {
  TTestApplication app;
  app.OnPeek = LeaveUpperVectorHalvesInUse;
  TMailEditor editor;
  editor.Font().SetSize(12);
  TTestHost host(editor, 640, 400);
  TProgressMeter meter;
  TTestHost meterHost(meter, 120, 16);
  editor.SetFileName(BenchTextFile());
  host.PaintPending();
  Longint reports = 0;
  editor.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool&) {
    ++reports;
    meter.SetPercent(static_cast<SmallInt>(Total > 0 ? Done * 100 / Total : 0));
  };
  Longint total = 0;
  for (auto _ : state) {
    editor.MoveCaretToOffset(0, false);
    if (editor.Find(nullptr, Pattern, Options)) state.SkipWithError("the pattern occurs in the text");
    total += editor.GetTextSize();
  }
  state.SetBytesProcessed(total);
  state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}

void BM_FindCommand_Absent(benchmark::State& state) {
  FindCommandAbsent(state, "Zebra crossing", frDown | frMatchCase);
}
BENCHMARK(BM_FindCommand_Absent)->Unit(benchmark::kMillisecond);

void BM_FindCommand_Absent_NoCase(benchmark::State& state) { FindCommandAbsent(state, "ZEBRA CROSSING", frDown); }
BENCHMARK(BM_FindCommand_Absent_NoCase)->Unit(benchmark::kMillisecond);

}  // namespace
