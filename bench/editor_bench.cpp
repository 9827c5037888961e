// The editing control on the generated mail text, through the test backend: typing in the middle of the
// file, each character with its line laid out again and the caret's row repainted.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_files.h"
#include "editor/big_editor.h"
#include "platform/file_stream.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

constexpr int Rows = 50;

// An editor in a test window 80 characters wide and Rows lines high, wrapping at the window's width.
struct TEditorBenchWindow {
  TEditorBenchWindow() : host(Prepared(editor), 640, Rows * 16) {}
  static TBigEditor& Prepared(TBigEditor& Editor) {
    Editor.Font().SetSize(12);
    return Editor;
  }
  void Open(const std::string& File = BenchTextFile()) {
    auto store = std::make_unique<TEditStream>();
    store->AttachStream(std::make_unique<TFileStream>(File, fmOpenRead | fmShareDenyNone));
    editor.SetTextStore(std::move(store));
    host.PaintPending();
  }
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TBigEditor editor;
  TTestHost host;
};

// One typed character in the middle of the file (words of five letters and a blank, so the paragraph
// wraps as mail does), its display line re-laid out and the caret's row painted. The cost must not
// depend on the file's size: compare runs at 64 MiB and with KORVEL_BENCH_BIG=1.
void BM_Keystroke_1GiB(benchmark::State& state) {
  TEditorBenchWindow w;
  w.Open();
  w.editor.MoveCaretToOffset(w.editor.GetTextSize() / 2, false);
  w.host.PaintPending();
  const char typed[] = "words ";
  std::size_t i = 0;
  for (auto _ : state) {
    w.editor.TypeChar(typed[i]);
    w.host.PaintPending();
    i = (i + 1) % (sizeof(typed) - 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["file_MiB"] = static_cast<double>(w.editor.GetTextSize() >> 20);
  state.counters["paints"] = static_cast<double>(w.host.PaintCount);
}
BENCHMARK(BM_Keystroke_1GiB)->Unit(benchmark::kMicrosecond);

// The layout finished, one character typed in the middle, then idle time until the layout is finished
// again, as processor time of all threads (the program's layout threads: one less than the
// processors). The argument is the text's size in MiB; the cost must not grow with it.
void BM_RelayoutAfterKeystroke(benchmark::State& state) {
  TEditorBenchWindow w;
  w.editor.SetLayoutThreads(0);
  w.Open(BenchMailFile(state.range(0) << 20));
  const auto layOut = [&] {
    for (bool done = false; !done;) w.editor.IdleHandler(Application(), done);
  };
  layOut();
  w.editor.MoveCaretToOffset(w.editor.GetTextSize() / 2, false);
  w.host.PaintPending();
  layOut();
  for (auto _ : state) {
    w.editor.TypeChar('x');
    layOut();
  }
  state.counters["lines"] = static_cast<double>(w.editor.GetLastLine());
}
BENCHMARK(BM_RelayoutAfterKeystroke)->Arg(64)->Arg(1024)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
