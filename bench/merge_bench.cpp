// The Merge command's insertions through the mail editor in a test window: a 64 MiB file merged
// uuencoded (random bytes, as an attachment is) and as a quotation (mail text), each into an empty
// text. Throughput counts the merged file's bytes, so BM_MergeUUEncoded compares with BM_UUEncode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_files.h"
#include "editor/mail_editor.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

constexpr Longint kMergeSize = Longint(64) << 20;

// A mail editor in a test window 80 characters wide, wrapping at the window's width.
struct TMergeBenchWindow {
  TMergeBenchWindow() : host(Prepared(editor), 640, 50 * 16) { editor.SetTextStore(std::make_unique<TEditStream>()); }
  static TMailEditor& Prepared(TMailEditor& Editor) {
    Editor.Font().SetSize(12);
    return Editor;
  }
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TMailEditor editor;
  TTestHost host;
};

// The first kMergeSize bytes of the generated mail text, as a file of their own.
const std::string& QuotedSource() {
  static const std::string path = [] {
    const std::string p = BenchTempPath("merge-quoted.txt");
    std::ifstream in(BenchTextFile(), std::ios::binary);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    for (Longint left = kMergeSize; left > 0 && in;) {
      in.read(buffer.data(), static_cast<std::streamsize>(std::min<Longint>(left, static_cast<Longint>(buffer.size()))));
      out.write(buffer.data(), in.gcount());
      left -= in.gcount();
    }
    return p;
  }();
  return path;
}

void BM_MergeUUEncoded(benchmark::State& state) {
  const std::string& source = BenchRandomFile(kMergeSize);
  Longint total = 0;
  for (auto _ : state) {
    TMergeBenchWindow w;
    if (w.editor.InsertUUEncodedFile(source, "random.bin") != TMailEditor::imDone) state.SkipWithError("merge failed");
    total += static_cast<Longint>(std::filesystem::file_size(source));
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_MergeUUEncoded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergeQuoted(benchmark::State& state) {
  const std::string& source = QuotedSource();
  Longint total = 0;
  for (auto _ : state) {
    TMergeBenchWindow w;
    w.editor.InsertQuotedFile(source);
    total += static_cast<Longint>(std::filesystem::file_size(source));
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_MergeQuoted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergePlain(benchmark::State& state) {
  const std::string& source = QuotedSource();
  Longint total = 0;
  for (auto _ : state) {
    TMergeBenchWindow w;
    w.editor.InsertFile(source, false);
    total += static_cast<Longint>(std::filesystem::file_size(source));
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_MergePlain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
