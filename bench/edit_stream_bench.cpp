// Editing the generated file: typing in the middle, undoing a large deletion, saving after many edits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "textstore/edit_stream.h"

namespace {

std::unique_ptr<TEditStream> OpenBenchText() {
  auto store = std::make_unique<TEditStream>();
  store->AttachStream(std::make_unique<TFileStream>(BenchTextFile(), fmOpenRead | fmShareDenyWrite));
  return store;
}

// Typing one character after the other in the middle of the file: the cost per character must not
// depend on the file's size.
void BM_TypeInMiddle(benchmark::State& state) {
  auto store = OpenBenchText();
  Longint pos = store->Size() / 2;
  const char letters[] = "the quick brown fox jumps over the lazy dog ";
  size_t i = 0;
  for (auto _ : state) {
    store->InsertText(&letters[i], pos, 1);
    ++pos;
    i = (i + 1) % (sizeof(letters) - 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["file_MiB"] = static_cast<double>(store->Size() >> 20);
}
BENCHMARK(BM_TypeInMiddle)->Unit(benchmark::kNanosecond);

// Undo and redo of one deletion of Range bytes in the middle of the file: the pieces move, the bytes
// do not, so the cost must not depend on the range's size.
void BM_UndoLargeDelete(benchmark::State& state) {
  auto store = OpenBenchText();
  const Longint range = state.range(0);
  store->DeleteText(store->Size() / 3, range);
  for (auto _ : state) {
    store->Undo();
    store->Redo();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UndoLargeDelete)->Arg(1 << 10)->Arg(32 << 20)->Unit(benchmark::kNanosecond);

// Writing the whole text to a file after 10,000 scattered edits (about 20,000 pieces).
void BM_CopyToStream_Edited(benchmark::State& state) {
  auto store = OpenBenchText();
  std::mt19937_64 rng(5);
  for (int edit = 0; edit < 10000; ++edit) {
    const Longint pos = static_cast<Longint>(rng() % static_cast<std::uint64_t>(store->Size() - 16));
    if (edit % 2 == 0) {
      store->InsertText("edited ", pos, 7);
    } else {
      store->DeleteText(pos, 5);
    }
  }
  const std::string path = BenchTempPath("edited.txt");
  Longint total = 0;
  for (auto _ : state) {
    // Saving writes a new file; the previous run's output is removed untimed.
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
    TFileStream dest(path, fmCreate);
    store->CopyToStream(dest, 0, store->Size());
    total += store->Size();
  }
  state.SetBytesProcessed(total);
  state.counters["pieces"] = static_cast<double>(store->PieceList().Count());
}
BENCHMARK(BM_CopyToStream_Edited)->Unit(benchmark::kMillisecond);

}  // namespace
