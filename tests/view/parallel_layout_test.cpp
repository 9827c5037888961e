// Layout on several threads: whatever order the chunks finish in, however small they are, and whatever
// happens while they run, the numbers are those of the idle layout alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>

#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/file_stream.h"
#include "support/temp_dir.h"
#include "support/test_printer.h"
#include "textstore/edit_stream.h"
#include "text_viewer_fixture.h"

namespace {

// Runs the jobs it is given only when told, a share of them at a time, in a shuffled order, on as
// many threads at once as it was made with.
class TShuffledScheduler : public TLayoutScheduler {
 public:
  TShuffledScheduler(unsigned Seed, int Threads) : FRandom(Seed), FThreads(Threads) {}
  void Submit(TJob Job) override {
    std::lock_guard<std::mutex> lock(FMutex);
    FJobs.push_back(std::move(Job));
  }
  void DropPending() override {
    std::lock_guard<std::mutex> lock(FMutex);
    FJobs.clear();
  }
  // Jobs run only inside RunSome, which waits for them.
  void Join() override {}

  // Runs Count of the pending jobs (all: -1), picked at random.
  void RunSome(long Count = -1) {
    std::vector<TJob> batch;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      std::shuffle(FJobs.begin(), FJobs.end(), FRandom);
      const auto n = Count < 0 ? FJobs.size() : std::min(FJobs.size(), static_cast<std::size_t>(Count));
      batch.assign(FJobs.end() - static_cast<long>(n), FJobs.end());
      FJobs.resize(FJobs.size() - n);
    }
    std::size_t next = 0;
    std::mutex taking;
    std::vector<std::thread> threads;
    for (int t = 0; t < FThreads; ++t) {
      threads.emplace_back([&] {
        for (;;) {
          TJob job;
          {
            std::lock_guard<std::mutex> lock(taking);
            if (next == batch.size()) return;
            job = std::move(batch[next++]);
          }
          job();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  std::size_t Pending() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FJobs.size();
  }

 private:
  std::mutex FMutex;
  std::vector<TJob> FJobs;
  std::mt19937 FRandom;
  int FThreads;
};

// Mail-like text: quoted lines, words with hyphens, addresses, Windows-1252 letters, tab tables,
// runs of form feeds, blank lines, paragraphs far longer than a line and than the known-start spacing.
std::string RandomMail(unsigned Seed, std::size_t Size) {
  std::mt19937 random(Seed);
  const bool crlf = Seed % 2 == 0;
  const std::string eol = crlf ? "\r\n" : "\n";
  const char* words[] = {"the",     "re-enter", "http://example.org/a-b?x=1&y=2", "caf\xE9", "\xFC" "ber",
                         "naïve",   "e-mail",   "<someone@example.com>",           "--",     "quoted",
                         "\"said\"", "x",        "well-known",                      "\xA0",   "end."};
  std::string text;
  const auto pick = [&](int N) { return static_cast<int>(random() % static_cast<unsigned>(N)); };
  while (text.size() < Size) {
    const int kind = pick(150);
    if (kind < 4) {
      text += std::string(static_cast<std::size_t>(1 + pick(4)), '\f');
    } else if (kind == 4) {
      // A paragraph of up to 24 KiB.
      const int n = pick(3000);
      for (int i = 0; i < n; ++i) text += std::string(words[pick(15)]) + (pick(9) == 0 ? "-" : " ");
      text += eol;
    } else if (kind < 16) {
      text += eol;
    } else if (kind < 24) {
      text += "\tName\tValue\t" + std::to_string(random()) + eol;
    } else if (kind < 27) {
      text += "a lone\rCR and a form\ffeed inside" + eol;
    } else {
      text += std::string(static_cast<std::size_t>(pick(3)), '>') + (pick(2) != 0 ? " > " : "");
      const int n = 1 + pick(25);
      for (int i = 0; i < n; ++i) text += std::string(words[pick(15)]) + (pick(7) == 0 ? "\t" : " ");
      text += eol;
    }
  }
  if (Seed % 3 == 0) text += "the last line without an end";
  return text;
}

// What a test compares: every number the layout leaves behind.
struct TLayoutNumbers {
  Longint LastLine, PageCount, LayoutLine, LayoutPages, WrapWidth, CaretLine, CaretNumber, TopLine, CursorLine,
      CursorPage, SelStartLine, SelEndLine;
  std::vector<Longint> HardBreaks, LineStarts;
  bool operator==(const TLayoutNumbers&) const = default;
};

void PrintTo(const TLayoutNumbers& N, std::ostream* Out) {
  *Out << "lines " << N.LastLine << " pages " << N.PageCount << " at " << N.LayoutLine << "/" << N.LayoutPages
       << " width " << N.WrapWidth << " caret " << N.CaretLine << "/" << N.CaretNumber << " top " << N.TopLine
       << " cursor " << N.CursorLine << "/" << N.CursorPage << " sel " << N.SelStartLine << "-" << N.SelEndLine
       << " hard " << N.HardBreaks.size() << " starts " << N.LineStarts.size();
}

class ParallelLayoutTest : public ::testing::Test {
 protected:
  ParallelLayoutTest() {
    SetPrinter(&printer);
    for (TViewerWindow* w : {&single, &parallel}) {
      w->viewer.SetLinesPerPage(7);
      w->viewer.PrinterChanged();
    }
  }
  ~ParallelLayoutTest() override { SetPrinter(nullptr); }

  std::unique_ptr<TEditStream> FileStore(const std::string& Name, const std::string& Bytes) {
    const std::string path = dir.Path(Name);
    TTempDir::Put(path, Bytes);
    auto store = std::make_unique<TEditStream>();
    store->AttachStream(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyNone));
    return store;
  }
  void UseScheduler(Longint ChunkSize, Longint CheckpointBytes, int Threads, unsigned Seed) {
    scheduler = std::make_shared<TShuffledScheduler>(Seed, Threads);
    TParallelLayout::TOptions options;
    options.ChunkSize = ChunkSize;
    options.CheckpointBytes = CheckpointBytes;
    options.Scheduler = scheduler;
    parallel.viewer.SetParallelLayoutOptions(options);
  }
  static void Prepare(TViewerWindow& W, TWrapModes Mode, std::unique_ptr<TEditStream> Store) {
    W.viewer.SetWrapMode(Mode);
    W.viewer.SetMaxLineLength(37);
    W.viewer.SetTextStore(std::move(Store));
    W.host.PaintPending();
  }
  // The anchors: caret, a stream selection, the cursor, all by offsets.
  static void PlaceAnchors(TViewerWindow& W, Longint Caret, Longint SelFrom, Longint SelTo) {
    TTestTextViewer& v = W.viewer;
    v.MoveCaretToOffset(SelFrom, false);
    const TTextPos from = v.OffsetToTextPos(SelFrom);
    const TTextPos to = v.OffsetToTextPos(SelTo);
    v.SetSel(from, to, slStream);
    v.MoveCaretToOffset(Caret, false);
  }
  static TLayoutNumbers NumbersOf(TViewerWindow& W) {
    TTestTextViewer& v = W.viewer;
    TLayoutNumbers n{v.GetLastLine(), v.GetPageCount(), v.LayoutLine(), v.LayoutPages(), v.GetWrapWidth(),
                     v.GetCaretLine(), v.GetCaretLineNumber(), v.GetTopLine(), v.CursorLine(), v.CursorPage(),
                     v.GetSelStart().Line, v.GetSelEnd().Line, {}, v.LineStarts().Starts()};
    for (Longint i = 0; i < v.PageList().Count(); ++i) n.HardBreaks.push_back(v.PageList().At(i));
    return n;
  }
  // Lays out in idle slices, with the workers' jobs run in portions between them.
  int LayOutInParallel() {
    int slices = 0;
    while (!parallel.viewer.LayoutDone() || parallel.viewer.RenumberPending() || scheduler->Pending() > 0) {
      scheduler->RunSome(1 + static_cast<long>(scheduler->Pending() / 2));
      slices += parallel.LayOut(3);
    }
    return slices + parallel.LayOut();
  }

  TTestPrinter printer{150};
  TTempDir dir;
  TViewerWindow single;
  TViewerWindow parallel;
  std::shared_ptr<TShuffledScheduler> scheduler;
};

struct TRun {
  TWrapModes Mode;
  Longint ChunkSize;
  Longint CheckpointBytes;
  int Threads;
};

const TRun kRuns[] = {
    {opNone, 64, 16, 1},          {opWrapScreenWidth, 64, 64, 8},  {opAbsoluteWrap, 64, 1000, 3},
    {opPrinter, 64, 16, 2},       {opNone, 5000, 700, 4},          {opWrapScreenWidth, 4093, 65536, 2},
    {opAbsoluteWrap, 9000, 64, 8}, {opPrinter, 30000, 2048, 5},
};

}  // namespace

TEST_F(ParallelLayoutTest, ChunksInAnyOrderGiveTheNumbersOfTheIdleLayoutAlone) {
  unsigned seed = 1;
  for (const TRun& run : kRuns) {
    for (int text = 0; text < 2; ++text, ++seed) {
      SCOPED_TRACE("mode " + std::to_string(run.Mode) + " chunk " + std::to_string(run.ChunkSize) + " seed " +
                   std::to_string(seed));
      const std::string bytes = RandomMail(seed, 60000);
      const auto size = static_cast<Longint>(bytes.size());
      UseScheduler(run.ChunkSize, run.CheckpointBytes, run.Threads, seed);
      Prepare(single, run.Mode, FileStore("single", bytes));
      Prepare(parallel, run.Mode, FileStore("parallel", bytes));
      // Anchors far into the text, where only estimates are known until the layout passes.
      for (TViewerWindow* w : {&single, &parallel}) PlaceAnchors(*w, size * 2 / 3, size / 3, size / 3 + 900);
      single.LayOut();
      LayOutInParallel();
      EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
    }
  }
}

TEST_F(ParallelLayoutTest, FinishedChunksAreTakenInOneStepWhereNoAnchorLiesInThem) {
  const std::string bytes = RandomMail(12, 200000);
  UseScheduler(8192, 4096, 4, 12);
  Prepare(single, opWrapScreenWidth, FileStore("single", bytes));
  Prepare(parallel, opWrapScreenWidth, FileStore("parallel", bytes));
  scheduler->RunSome();
  const int singleSlices = single.LayOut();
  EXPECT_GT(singleSlices, 30);
  EXPECT_LE(parallel.LayOut(), 5);
  EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
}

TEST_F(ParallelLayoutTest, AfterAKeystrokeOnlyTheChangedChunkIsLaidOutAgain) {
  const std::string bytes = RandomMail(14, 400000);
  const auto size = static_cast<Longint>(bytes.size());
  UseScheduler(8192, 1024, 3, 14);
  Prepare(single, opWrapScreenWidth, FileStore("single", bytes));
  Prepare(parallel, opWrapScreenWidth, FileStore("parallel", bytes));
  scheduler->RunSome();
  single.LayOut();
  parallel.LayOut();
  for (const Longint at : {size / 2, size / 3, Longint{5}}) {
    for (TViewerWindow* w : {&single, &parallel}) {
      w->viewer.TextStore()->InsertText("x\n", at, 2);
      w->viewer.TruncateLayout(at);
    }
    // No job runs again: the chunks before the change are kept, those after it shifted.
    const int singleSlices = single.LayOut();
    EXPECT_LE(parallel.LayOut(), 12);
    EXPECT_GT(singleSlices, 50);
    EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
  }
  // After a deletion of a whole chunk and more.
  for (TViewerWindow* w : {&single, &parallel}) {
    w->viewer.TextStore()->DeleteText(size / 4, 20000);
    w->viewer.TruncateLayout(size / 4);
  }
  single.LayOut();
  parallel.LayOut();
  EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
}

// In either encoding; the window is painted after each edit with a form feed line on it, which reads
// the font again.
TEST_F(ParallelLayoutTest, AnEditBeforeManyPageBreaksKeepsTheirLinesAndPagesAsAFreshLayoutCounts) {
  for (const TTextEncoding encoding : {teWindows1252, teUtf8}) {
    SCOPED_TRACE(EncodingName(encoding));
    // A form feed line every few lines, at irregular distances, so each chunk holds dozens of them.
    std::mt19937 random(23);
    std::string bytes = "\f";
    const std::string naive = encoding == teUtf8 ? "na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC" : "na\xEFve";
    while (bytes.size() < 120000) {
      bytes += random() % 5 == 0 ? "\f" : "";
      bytes += "> \"Re: " + naive + "\" re-wrap " + std::string(random() % 12, 'w') + " http://example.org/x-y?q=1\n";
    }
    UseScheduler(8192, 1024, 4, 23);
    for (const TWrapModes mode : {opWrapScreenWidth, opPrinter}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      for (TViewerWindow* w : {&single, &parallel}) {
        auto store = FileStore(w == &single ? "single" : "parallel", bytes);
        store->SetEncoding(encoding);
        Prepare(*w, mode, std::move(store));
      }
      scheduler->RunSome();
      single.LayOut();
      parallel.LayOut();
      ASSERT_GT(parallel.viewer.PageList().Count(), 200);
      const Longint at = static_cast<Longint>(bytes.size() / 2);
      // A line more, then one joined with the next: the lines after the change move both ways.
      for (const std::string& edit : {std::string("new line\n"), std::string()}) {
        for (TViewerWindow* w : {&single, &parallel}) {
          auto* store = static_cast<TEditStream*>(w->viewer.TextStore());
          if (edit.empty()) {
            const Longint lineEnd = static_cast<Longint>(bytes.find('\n', at));
            store->DeleteText(lineEnd, 1);
            w->viewer.TruncateLayout(lineEnd);
          } else {
            store->InsertText(edit.data(), at, static_cast<Longint>(edit.size()));
            w->viewer.TruncateLayout(at);
          }
          w->viewer.Invalidate();
          w->host.PaintPending();
        }
        // The chunks after the change are taken as they were, not laid out again.
        const int singleSlices = single.LayOut();
        EXPECT_LT(parallel.LayOut() * 3, singleSlices);
        EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
      }
    }
  }
}

TEST_F(ParallelLayoutTest, AnEditOrANewWidthWhileChunksRunGivesTheNumbersOfTheChangedText) {
  unsigned seed = 40;
  for (const TRun& run : kRuns) {
    ++seed;
    SCOPED_TRACE("mode " + std::to_string(run.Mode) + " chunk " + std::to_string(run.ChunkSize));
    const std::string bytes = RandomMail(seed, 50000);
    const auto size = static_cast<Longint>(bytes.size());
    UseScheduler(run.ChunkSize, run.CheckpointBytes, run.Threads, seed);
    Prepare(single, run.Mode, FileStore("single", bytes));
    Prepare(parallel, run.Mode, FileStore("parallel", bytes));
    scheduler->RunSome(static_cast<long>(scheduler->Pending() / 3));
    parallel.LayOut(5);
    // Half the chunks ran on the old text, some are still to run: then the text changes in the middle
    // and at the start, and, in every other run, the width.
    const std::string inserted = "inserted line\nand\f a form feed, re-wrapped ";
    for (TViewerWindow* w : {&single, &parallel}) {
      auto* store = static_cast<TEditStream*>(w->viewer.TextStore());
      store->InsertText(inserted.data(), size / 2, static_cast<Longint>(inserted.size()));
      w->viewer.TruncateLayout(size / 2);
      store->DeleteText(0, 3);
      w->viewer.TruncateLayout(0);
      if (seed % 2 == 0) w->viewer.SetMaxLineLength(23);
    }
    scheduler->RunSome(static_cast<long>(scheduler->Pending() / 2));
    single.LayOut();
    LayOutInParallel();
    EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
  }
}

TEST_F(ParallelLayoutTest, TheThreadPoolGivesTheSameNumbersWhileTheIdleLayoutRunsAlongside) {
  const std::string bytes = RandomMail(21, 300000);
  const auto size = static_cast<Longint>(bytes.size());
  for (const int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    TParallelLayout::TOptions options;
    options.Threads = threads;
    options.ChunkSize = 10000;
    options.CheckpointBytes = 1000;
    parallel.viewer.SetParallelLayoutOptions(options);
    Prepare(single, opWrapScreenWidth, FileStore("single", bytes));
    Prepare(parallel, opWrapScreenWidth, FileStore("parallel", bytes));
    for (TViewerWindow* w : {&single, &parallel}) PlaceAnchors(*w, size / 2, size / 4, size / 4 + 5000);
    single.LayOut();
    parallel.LayOut();
    EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
  }
}

TEST_F(ParallelLayoutTest, AFileChangedUnderAWorkerIsTheStoresReadError) {
  const std::string bytes = RandomMail(7, 40000);
  UseScheduler(4096, 1024, 2, 7);
  Prepare(parallel, opWrapScreenWidth, FileStore("mail.txt", bytes));
  // Another program writes into the file while the chunks wait to run.
  std::string changed = bytes;
  changed.replace(20000, 12, "ANOTHER TEXT");
  TTempDir::Put(dir.Path("mail.txt"), changed);
  scheduler->RunSome();
  try {
    parallel.LayOut();
    FAIL() << "no read error";
  } catch (const EFileChangedError& e) {
    EXPECT_EQ(e.Message(), FileChangeMessage(dir.Path("mail.txt"), TFileChange::ChangedInPlace));
  }
}

// A UTF-8 reply: German, Cyrillic, Japanese (two cells), combining accents, emoji, an invalid byte.
std::string Utf8Mail(unsigned Seed, std::size_t Size) {
  std::mt19937 random(Seed);
  const char* words[] = {"Gr\xC3\xBC\xC3\x9F" "e", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "e\xCC\x81t\xC3\xA9", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                         "https://example.org/\xC3\xA4-b", "self-made", "\xFF", "\xE2\x80\x94", "well-known"};
  std::string text;
  while (text.size() < Size) {
    const unsigned kind = random() % 40;
    if (kind == 0) {
      text += "\f";
    } else if (kind < 5) {
      text += "\n";
    } else {
      if (kind < 15) text += "> ";
      const unsigned n = 1 + random() % (kind == 5 ? 400 : 14);
      for (unsigned i = 0; i < n; ++i) text += std::string(words[random() % 10]) + (random() % 8 == 0 ? "\t" : " ");
      text += "\n";
    }
  }
  return text;
}

TEST_F(ParallelLayoutTest, AUtf8TextGivesTheNumbersOfTheIdleLayoutAlone) {
  unsigned seed = 40;
  for (const TRun& run : {kRuns[1], kRuns[3], kRuns[6]}) {
    SCOPED_TRACE("mode " + std::to_string(run.Mode) + " chunk " + std::to_string(run.ChunkSize));
    const std::string bytes = Utf8Mail(++seed, 50000);
    const auto size = static_cast<Longint>(bytes.size());
    UseScheduler(run.ChunkSize, run.CheckpointBytes, run.Threads, seed);
    for (TViewerWindow* w : {&single, &parallel}) {
      auto store = FileStore(w == &single ? "single8" : "parallel8", bytes);
      store->SetEncoding(teUtf8);
      Prepare(*w, run.Mode, std::move(store));
      PlaceAnchors(*w, size * 2 / 3, size / 3, size / 3 + 900);
    }
    single.LayOut();
    LayOutInParallel();
    EXPECT_EQ(NumbersOf(parallel), NumbersOf(single));
  }
}

// Pages of a proportional font's code points are measured on the canvas when first met, which only the
// main thread may use: such a text is laid out by the idle layout alone.
TEST_F(ParallelLayoutTest, AUtf8TextInAProportionalFontStaysWithTheIdleLayout) {
  parallel.host.Screen.BaseWidths['i'] = 4;
  parallel.host.Screen.BaseWidths['m'] = 12;
  const std::string bytes = Utf8Mail(7, 40000);
  UseScheduler(1024, 256, 4, 7);
  auto store = FileStore("proportional", bytes);
  store->SetEncoding(teUtf8);
  Prepare(parallel, opWrapScreenWidth, std::move(store));
  parallel.LayOut(2);
  EXPECT_EQ(scheduler->Pending(), 0u);
  parallel.LayOut();
  EXPECT_TRUE(parallel.viewer.LayoutDone());
}

TEST_F(ParallelLayoutTest, OneThreadOrATextNotFromAFileLeavesTheIdleLayoutAlone) {
  const std::string bytes = RandomMail(9, 40000);
  parallel.viewer.SetLayoutThreads(1);
  Prepare(parallel, opNone, FileStore("one", bytes));
  UseScheduler(1024, 256, 2, 9);
  parallel.Show(bytes);  // a memory stream: nothing to read with pread
  parallel.LayOut(2);
  EXPECT_EQ(scheduler->Pending(), 0u);
}

TEST(LayoutThreadsTest, ZeroMeansOneLessThanTheProcessorsAndNothingGoesBeyondEight) {
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(LayoutThreadsFor(0), std::clamp(processors - 1, 1, 8));
  EXPECT_EQ(LayoutThreadsFor(1), 1);
  EXPECT_EQ(LayoutThreadsFor(3), 3);
  EXPECT_EQ(LayoutThreadsFor(64), 8);
}
