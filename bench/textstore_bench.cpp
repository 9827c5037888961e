// The read-only text store on the generated mail text: attaching, laying out every line, searching.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "support/test_canvas.h"
#include "textstore/text_stream.h"

namespace {

// Opens the file anew on each call, so each store has a stream of its own. The store owns the
// stream, the caller the store.
std::unique_ptr<TTextStream> OpenBenchText() {
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::make_unique<TFileStream>(BenchTextFile(), fmOpenRead | fmShareDenyNone));
  return store;
}

std::unique_ptr<TTextStream> OpenUtf8BenchText() {
  auto store = std::make_unique<TTextStream>();
  // Set before the stream is attached, so the text is taken as UTF-8 from its first byte.
  store->SetEncoding(teUtf8);
  store->AttachStream(std::make_unique<TFileStream>(BenchUtf8MailFile(), fmOpenRead | fmShareDenyNone));
  return store;
}

void BM_Attach(benchmark::State& state) {
  const std::string& path = BenchTextFile();
  TTextStream store;
  Longint total = 0;
  for (auto _ : state) {
    // One store serves all iterations, so from the second on the time includes replacing the
    // earlier stream. Opening the file is timed too.
    store.AttachStream(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyNone));
    benchmark::DoNotOptimize(store.Size());
    // Credits the whole text to each attach, whether or not attaching reads it.
    total += store.Size();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_Attach)->Unit(benchmark::kMicrosecond);

void LayOutEveryLine(benchmark::State& state, Longint MaxWidth) {
  TTestCanvas canvas(96);  // before the store, which measures with it until the end
  auto store = OpenBenchText();
  store->SetCanvas(&canvas);
  store->MaxWidth = MaxWidth;
  Longint total = 0;
  for (auto _ : state) {
    Longint pos = 0, width = 0, count = 0, lines = 0;
    // Ends only because NextLine moves pos forward; an empty text gives 0 lines. The loop itself
    // makes no use of width and count.
    while (pos < store->Size()) {
      store->NextLine(pos, width, count);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    total += store->Size();
  }
  state.SetBytesProcessed(total);
}

void BM_NextLine_NoWrap(benchmark::State& state) { LayOutEveryLine(state, 0); }
BENCHMARK(BM_NextLine_NoWrap)->Unit(benchmark::kMillisecond);

void BM_NextLine_Wrap600(benchmark::State& state) { LayOutEveryLine(state, 600); }
BENCHMARK(BM_NextLine_Wrap600)->Unit(benchmark::kMillisecond);

// Searches the whole text for a pattern that does not occur in it.
void SearchWholeText(benchmark::State& state, const std::string& Pattern, TFindOptions Options,
                     std::unique_ptr<TTextStream> (*Open)() = OpenBenchText) {
  auto store = Open();
  Longint total = 0;
  for (auto _ : state) {
    // The whole text must lie ahead of the search: BM_Search_Forward sets frDown and starts at 0;
    // BM_Search_Backward passes frMatchCase alone, so the bit is clear and pos starts at Size().
    Longint pos = (Options & frDown) != 0 ? 0 : store->Size();
    const bool found = store->Search(pos, Pattern, Options);
    // A hit would end the search early while the whole text is still counted, giving too high a
    // rate, so it is reported as an error.
    if (found) state.SkipWithError("the pattern occurs in the text");
    total += store->Size();
  }
  state.SetBytesProcessed(total);
}

void BM_Search_Forward(benchmark::State& state) { SearchWholeText(state, "Zebra crossing", frDown | frMatchCase); }
BENCHMARK(BM_Search_Forward)->Unit(benchmark::kMillisecond);

void BM_Search_Backward(benchmark::State& state) { SearchWholeText(state, "Zebra crossing", frMatchCase); }
BENCHMARK(BM_Search_Backward)->Unit(benchmark::kMillisecond);

void BM_Search_NoCase(benchmark::State& state) { SearchWholeText(state, "ZEBRA CROSSING", frDown); }
BENCHMARK(BM_Search_NoCase)->Unit(benchmark::kMillisecond);

// The same in UTF-8 mail text. Without case the pattern's "S" may be a two-byte "ſ" and "Ü" a "ü".
void BM_Search_Forward_Utf8(benchmark::State& state) {
  // "ü" takes two bytes in UTF-8, so the search with matching case also meets a character beyond
  // ASCII.
  SearchWholeText(state, "Zebrastreifen über", frDown | frMatchCase, OpenUtf8BenchText);
}
BENCHMARK(BM_Search_Forward_Utf8)->Unit(benchmark::kMillisecond);

void BM_Search_NoCase_Utf8(benchmark::State& state) {
  SearchWholeText(state, "ZEBRASTREIFEN ÜBER", frDown, OpenUtf8BenchText);
}
BENCHMARK(BM_Search_NoCase_Utf8)->Unit(benchmark::kMillisecond);

}  // namespace
