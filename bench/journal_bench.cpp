// Typing with the recovery journal on: the keystroke itself only counts the change, the journal is
// written by the window's timer once a second. BM_Keystroke_Journal/0 journals nothing, /1 writes the
// journal inside the measured time whenever a timer interval of it has passed, as the window does; the
// target is /1 within 1.2x of /0. /2 writes it every 16 keystrokes, far more often than the timer ever
// would: the cost of a journal write spread over a fast typist's second. BM_JournalFlush writes the journal
// of a text with a hundred edits spread over the file: its time must not depend on the file's size (compare
// with KORVEL_BENCH_BIG=1).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>

#include "bench_files.h"
#include "editor/file_editor.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

struct TJournalBenchWindow {
  explicit TJournalBenchWindow(bool Journal) : host(Prepared(editor), 640, 50 * 16) {
    editor.FileLocking = false;
    if (Journal) editor.SetJournalDirectory(BenchTempPath("journals"));
    editor.SetFileName(BenchTextFile());
    editor.MoveCaretToOffset(editor.GetTextSize() / 2, false);
    host.PaintPending();
  }
  ~TJournalBenchWindow() {
    const std::string journal = editor.JournalPath();
    editor.SetModified(false);
    editor.SetFileName("");
    if (!journal.empty()) ::unlink(journal.c_str());
  }
  static TFileEditor& Prepared(TFileEditor& Editor) {
    Editor.Font().SetSize(12);
    return Editor;
  }
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TFileEditor editor;
  TTestHost host;
};

void BM_Keystroke_Journal(benchmark::State& state) {
  using TClock = std::chrono::steady_clock;
  const int mode = static_cast<int>(state.range(0));
  TJournalBenchWindow w(mode != 0);
  const char typed[] = "words ";
  std::size_t i = 0;
  int keys = 0, flushes = 0;
  TClock::time_point last = TClock::now();
  const auto interval = std::chrono::milliseconds(TFileEditor::JournalIntervalMs);
  for (auto _ : state) {
    w.editor.TypeChar(typed[i]);
    w.host.PaintPending();
    i = (i + 1) % (sizeof(typed) - 1);
    ++keys;
    const bool due = mode == 1 ? TClock::now() - last >= interval : mode == 2 && keys % 16 == 0;
    if (due) {
      w.editor.FlushJournal();
      last = TClock::now();
      ++flushes;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["journal_writes"] = static_cast<double>(flushes);
  state.counters["file_MiB"] = static_cast<double>(w.editor.GetTextSize() >> 20);
}
BENCHMARK(BM_Keystroke_Journal)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_JournalFlush(benchmark::State& state) {
  TJournalBenchWindow w(true);
  TEditStream& store = *w.editor.EditStore();
  const Longint size = store.Size();
  for (int edit = 0; edit < 100; ++edit) store.InsertText("edit ", size / 100 * edit, 5);
  Longint round = 0;
  for (auto _ : state) {
    // A change since the last write, so each round writes.
    store.InsertText("x", (round++ * 7919) % store.Size(), 1);
    w.editor.FlushJournal();
  }
  state.counters["file_MiB"] = static_cast<double>(size >> 20);
}
BENCHMARK(BM_JournalFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
