// The mail editor's bulk operations on generated quoted mail, at 1 MiB and 8 MiB: replace-all, re-
// formatting quoted paragraphs (also of nested replies with the writer's lines between), flowing
// paragraphs and Paste Quote. Each reports bytes_per_second of the
// text it works on; the cost per byte must not grow with the size (at most 1.5 times from 1 MiB to
// 8 MiB), and one undo must take the whole operation back (checked once per benchmark, untimed).
//
// The text: paragraphs of 2 to 8 lines of at most 72 characters under prefixes of depth 1 to 3 ("> ",
// "> > ", "> > > "), separated by lines holding "> " alone, with "abc" about every 100 bytes, CR LF
// breaks. KORVEL_MAIL_BENCH_FILE names a file to use instead at 8 MiB, so that a peer program can be
// timed on the very same bytes (bench/mail_peers.sh); when it does not exist yet, the generated text is
// written there.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "bench_files.h"
#include "editor/mail_editor.h"
#include "platform/clipboard.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

constexpr Longint MiB = 1024 * 1024;

// A small deterministic generator: the same text on every run and machine.
class TLcg {
 public:
  explicit TLcg(unsigned Seed) : FState(Seed) {}
  unsigned Next(unsigned Bound) {
    FState = FState * 1103515245u + 12345u;
    return (FState >> 8) % Bound;
  }

 private:
  unsigned FState;
};

std::string GeneratedQuotedMail(Longint Size) {
  static const char* const Prefixes[] = {"> ", "> > ", "> > > "};
  TLcg random(15);
  std::string text;
  text.reserve(static_cast<std::size_t>(Size) + 256);
  std::size_t sinceMatch = 0;
  while (static_cast<Longint>(text.size()) < Size) {
    const std::string prefix = Prefixes[random.Next(3)];
    for (unsigned lines = 2 + random.Next(7); lines > 0; --lines) {
      std::string line = prefix;
      while (line.size() < 60) {
        std::string word;
        if (sinceMatch >= 95) {
          word = "abc";
          sinceMatch = 0;
        } else {
          for (unsigned n = 2 + random.Next(8); n > 0; --n) word += static_cast<char>('d' + random.Next(23));
        }
        if (line.size() + word.size() + 1 > 72) break;
        if (line.size() > prefix.size()) line += ' ';
        line += word;
        sinceMatch += word.size() + 1;
      }
      text += line;
      text += "\r\n";
    }
    text += "> \r\n";
  }
  text.resize(static_cast<std::size_t>(Size));
  return text;
}

// The bytes the benchmarks work on, by size: above 1 MiB the peer's file when one is given.
const std::string& BenchMail(Longint Size) {
  static std::map<Longint, std::string> texts;
  std::string& text = texts[Size];
  if (!text.empty()) return text;
  const char* given = std::getenv("KORVEL_MAIL_BENCH_FILE");
  if (Size > MiB && given != nullptr && *given != '\0') {
    std::ifstream in(given, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (text.empty()) {
    text = GeneratedQuotedMail(Size);
    // A file named but not there yet receives the generated text, for the peer to read.
    if (Size > MiB && given != nullptr && *given != '\0') std::ofstream(given, std::ios::binary) << text;
  }
  return text;
}

// Bytes of the heap in use now (allocated blocks, large ones mapped on their own included).
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

std::unique_ptr<TEditStream> StoreOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  auto store = std::make_unique<TEditStream>();
  store->AttachStream(std::move(stream));
  return store;
}

// A mail editor in a test window 80 characters wide, wrapping after 72 characters as fmt -w 72 does.
struct TMailBenchWindow {
  TMailBenchWindow() : host(Prepared(editor), 640, 50 * 16) {}
  static TMailEditor& Prepared(TMailEditor& Editor) {
    Editor.Font().SetSize(12);
    Editor.SetMaxUndoLevels(10);
    return Editor;
  }
  void Load(const std::string& Bytes) {
    editor.SetTextStore(StoreOf(Bytes));
    editor.SetWrapMode(opAbsoluteWrap);
    editor.SetMaxLineLength(72);
    editor.MoveCaretToOffset(0, false);
  }
  std::string Text() {
    TEditStream& store = *editor.EditStore();
    std::string text(static_cast<std::size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TMailEditor editor;
  TTestHost host;
};

// Runs Operation on a fresh copy of Text in every iteration (the loading untimed); after the first,
// one undo must bring Text back.
template <class TOperation>
void RunOnFreshText(benchmark::State& State, const std::string& Text, TOperation Operation) {
  TMailBenchWindow w;
  bool checked = false;
  for (auto _ : State) {
    State.PauseTiming();
    w.Load(Text);
    State.ResumeTiming();
    Operation(w);
    if (!checked) {
      State.PauseTiming();
      if (w.Text() == Text) State.SkipWithError("the operation changed nothing");
      w.editor.Undo();
      if (w.Text() != Text) State.SkipWithError("one undo did not restore the text");
      checked = true;
      State.ResumeTiming();
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}

void BM_ReplaceAll(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  RunOnFreshText(State, text, [](TMailBenchWindow& W) {
    W.editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frMatchCase | frReplaceAll);
  });
}
BENCHMARK(BM_ReplaceAll)->Arg(MiB)->Arg(8 * MiB)->Arg(64 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// One undo of that Replace All (the replace untimed): at most 2x the replace itself.
void BM_UndoReplaceAll(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  TMailBenchWindow w;
  for (auto _ : State) {
    State.PauseTiming();
    w.Load(text);
    w.editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frMatchCase | frReplaceAll);
    State.ResumeTiming();
    w.editor.Undo();
  }
  if (w.Text() != text) State.SkipWithError("one undo did not restore the text");
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(text.size()));
}
// A fixed count: the undo takes far less than the untimed replace, so a minimum time would repeat the
// replace thousands of times.
BENCHMARK(BM_UndoReplaceAll)
    ->Arg(8 * MiB)
    ->Arg(64 * MiB)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The memory a Replace All keeps (heap in use after it, less before: the pieces, their records and
// any bytes copied for them), per match, over the 64 MiB text with a match about every 100 bytes: at
// most 32 bytes. One replace per iteration on a fresh text, the loading untimed.
void BM_ReplaceAllMemory(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  Longint matches = 0;
  for (std::size_t at = text.find("abc"); at != std::string::npos; at = text.find("abc", at + 3)) ++matches;
  TMailBenchWindow w;
  double bytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    w.Load(text);
    const std::size_t before = HeapInUse();
    State.ResumeTiming();
    w.editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frMatchCase | frReplaceAll);
    State.PauseTiming();
    bytes = static_cast<double>(HeapInUse()) - static_cast<double>(before);
    State.ResumeTiming();
  }
  State.counters["matches"] = static_cast<double>(matches);
  State.counters["bytes_per_match"] = bytes / static_cast<double>(matches);
}
BENCHMARK(BM_ReplaceAllMemory)->Arg(64 * MiB)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the whole text after that Replace All, over the file (the runs read the kept bytes through
// the file stream's read-ahead), as a save or a search does: at least 0.7 of reading it with every byte
// in memory (BM_ReadAfterReplaceAll/1, the runs copied, as they are under OEM conversion).
void BM_ReadAfterReplaceAll(benchmark::State& State) {
  const std::string& text = BenchMail(64 * MiB);
  static const std::string path = [&] {
    std::string name = BenchTempPath("replaced.txt");
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }();
  TMailBenchWindow w;
  auto store = std::make_unique<TEditStream>();
  store->OEMConvert = State.range(0) == 1;
  store->AttachStream(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite));
  w.editor.SetTextStore(std::move(store));
  w.editor.MoveCaretToOffset(0, false);
  w.editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frMatchCase | frReplaceAll);
  TEditStream& replaced = *w.editor.EditStore();
  for (auto _ : State) {
    TMemoryStream out;
    replaced.CopyToStream(out, 0, replaced.Size());
    benchmark::DoNotOptimize(out.Memory());
  }
  State.SetBytesProcessed(State.iterations() * replaced.Size());
}
BENCHMARK(BM_ReadAfterReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same backwards from the end of the text.
void BM_ReplaceAllBackwards(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  RunOnFreshText(State, text, [](TMailBenchWindow& W) {
    W.editor.MoveCaretToOffset(W.editor.GetTextSize(), false);
    W.editor.ReplaceNext(nullptr, "abc", "XYZW", frMatchCase | frReplaceAll);
  });
}
BENCHMARK(BM_ReplaceAllBackwards)->Arg(MiB)->Arg(8 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReformatQuoted(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  RunOnFreshText(State, text, [](TMailBenchWindow& W) { W.editor.ReformatQuoted("> ", "> "); });
}
BENCHMARK(BM_ReformatQuoted)->Arg(MiB)->Arg(8 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replies as they come: the writer's own lines between quotes of depth 1 to 3 in the spellings mailers
// use ("> > " and ">> "), empty quote lines, hyphenated words, URLs and addresses, LF breaks.
std::string GeneratedReplies(Longint Size) {
  static const char* const Prefixes[] = {"> ", "> > ", ">> ", "> > > ", ">>> "};
  static const char* const Own[] = {"Ann Example wrote:", "", "Agreed, let's do it that way.", "-- ", "Bob"};
  static const char* const Words[] = {"self-made", "well-known", "https://example.org/a-b/c-d?q=e-f", "the",
                                      "first-last@example.com", "mid-2026", "naïve", "quick", "re-read", "-"};
  TLcg random(24);
  std::string text;
  text.reserve(static_cast<std::size_t>(Size) + 256);
  while (static_cast<Longint>(text.size()) < Size) {
    for (unsigned own = random.Next(3); own > 0; --own) (text += Own[random.Next(5)]) += '\n';
    const std::string prefix = Prefixes[random.Next(5)];
    for (unsigned lines = 2 + random.Next(7); lines > 0; --lines) {
      std::string line = prefix;
      while (line.size() < 60) {
        const std::string word = random.Next(3) == 0 ? Words[random.Next(10)] : std::string(2 + random.Next(8), 'e');
        if (line.size() + word.size() + 1 > 72) break;
        if (line.size() > prefix.size()) line += ' ';
        line += word;
      }
      (text += line) += '\n';
    }
    text += prefix.substr(0, prefix.size() - 1) + "\n";
  }
  text.resize(static_cast<std::size_t>(Size));
  return text;
}

// The whole text selected, re-formatted under a new prefix: the cost per byte must not grow with the
// size (at most 1.5 times from 1 MiB to 8 MiB).
void BM_ReformatQuoted_Nested(benchmark::State& State) {
  static std::string small;
  static std::string big;
  std::string& text = State.range(0) <= MiB ? small : big;
  if (text.empty()) text = GeneratedReplies(State.range(0));
  RunOnFreshText(State, text, [](TMailBenchWindow& W) {
    W.editor.SelectAll();
    W.editor.ReformatQuoted("> ", "| ");
  });
}
BENCHMARK(BM_ReformatQuoted_Nested)->Arg(MiB)->Arg(8 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlowText(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  RunOnFreshText(State, text, [](TMailBenchWindow& W) { W.editor.FlowText(); });
}
BENCHMARK(BM_FlowText)->Arg(MiB)->Arg(8 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quoted mail pasted as a quotation into an empty text.
void BM_PasteQuoted(benchmark::State& State) {
  const std::string& text = BenchMail(State.range(0));
  TMailBenchWindow w;
  w.editor.MailQuote = "> ";
  Clipboard().SetAsText(text);
  bool checked = false;
  for (auto _ : State) {
    State.PauseTiming();
    w.Load(std::string());
    State.ResumeTiming();
    w.editor.PasteQuoted();
    if (!checked) {
      State.PauseTiming();
      if (w.editor.GetTextSize() <= static_cast<Longint>(text.size())) State.SkipWithError("nothing was quoted");
      w.editor.Undo();
      if (w.editor.GetTextSize() != 0) State.SkipWithError("one undo did not remove the quotation");
      checked = true;
      State.ResumeTiming();
    }
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PasteQuoted)->Arg(MiB)->Arg(8 * MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
