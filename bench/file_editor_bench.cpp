// Saving the generated text over the file it was opened from, after 1,000 scattered edits: the
// temporary file written and flushed to disk, the backup linked, the rename and re-attaching the saved
// file. Wall time: the user waits for the disk too.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_files.h"
#include "editor/file_editor.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

void BM_SaveEdited(benchmark::State& state) {
  const std::string path = BenchTempPath("save-edited.txt");
  std::filesystem::copy_file(BenchTextFile(), path, std::filesystem::copy_options::overwrite_existing);
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TFileEditor editor;
  editor.Font().SetSize(12);
  TTestHost host(editor, 600, 400);
  editor.SaveMode = smParagraph;
  editor.SetFileName(path);
  TEditStream& store = *editor.EditStore();
  std::mt19937_64 random(8);
  Longint total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int edit = 0; edit < 1000; ++edit) {
      const Longint at = static_cast<Longint>(random() % static_cast<std::uint64_t>(store.Size()));
      if (edit % 2 == 0) {
        store.InsertText("edit", at, 4);
      } else {
        store.DeleteText(at, 3);
      }
      editor.TextChangedAt(at);
    }
    state.ResumeTiming();
    editor.Save();
    total += store.Size();
  }
  state.SetBytesProcessed(total);
  ::unlink(path.c_str());
  ::unlink(ReplaceFileExt(path, ".BAK").c_str());
}
BENCHMARK(BM_SaveEdited)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
