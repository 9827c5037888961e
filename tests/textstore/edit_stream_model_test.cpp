// Random editing of a store attached to a file, checked after every operation against a plain string
// model of the text and of the undo history.
//
// Every operation of the model is one undo step: the test asks for linked records while it runs, or
// takes the store's own grouping, which makes a run at one place one step; then it commits and closes
// the step. Reads in the middle of an operation move the window and so commit parts of it early, and
// runs are often placed so that they cross the window's border; the step must still come back whole,
// and one Undo must give exactly the text before it. An operation that goes on where the previous one
// left off, in the same kind of run, joins that step.
//
// KORVEL_MODEL_STEPS sets the number of operations per seed (default 4000), KORVEL_MODEL_SEED adds a
// seed of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "edit_stream_fixture.h"
#include "platform/global_block.h"
#include "textstore/replacement_run.h"
#include "textstore/text_store_errors.h"

namespace {

constexpr int kRedoLimit = 10;

struct TStep {
  std::string TextBefore;
  bool ModifiedBefore = false;
  Longint Caret = 0;
};

class EditStreamModelTest : public EditStreamFileTest {
 protected:
  void Run(std::uint64_t Seed, int Steps) {
    FRng.seed(Seed);
    Reattach(RandomText(20000 + Below(20000)));
    for (int i = 0; i < 6; ++i) {
      const Longint pos = Below(static_cast<Longint>(FText.size()) + 1);
      FStore.AddBookmark(pos);
      FMarks.push_back(pos);
    }
    FStore.OnSaveUndo = [this](TTextBuffer&, Longint& CaretPos, Longint& SelStart, Longint& SelEnd,
                               TSelModes& SelMode, bool& Linked) {
      CaretPos = FOpCaret;
      SelStart = FOpCaret + 1;
      SelEnd = FOpCaret + 2;
      SelMode = static_cast<TSelModes>(FOpCaret % 4);
      Linked = FLinked;
    };
    FStore.OnUndo = [this](TTextBuffer&, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode) {
      FReportedCaret = CaretPos;
      EXPECT_EQ(SelStart, CaretPos + 1);
      EXPECT_EQ(SelEnd, CaretPos + 2);
      EXPECT_EQ(SelMode, static_cast<TSelModes>(CaretPos % 4));
    };
    FStore.OnBeforeUndo = [this](TTextBuffer&, Longint Pos) {
      FUndonePos = Pos;
      FSizeBeforeRecord = FStore.Size();
    };
    FStore.OnAfterUndo = [this](TTextBuffer&) { ShiftMarks(FUndonePos, FStore.Size() - FSizeBeforeRecord); };

    for (FStep = 0; FStep < Steps; ++FStep) {
      FOpCaret = Below(100000);
      FLinked = true;
      RandomOperation();
      Check();
      if (HasFatalFailure() || ::testing::Test::HasFailure()) {
        ADD_FAILURE() << "seed " << Seed << ", operation " << FStep << " (" << FOpName << ")";
        return;
      }
      // The next operation starts with the window somewhere else.
      FProbe = Below(Size());
      if (!FText.empty()) FStore.GetCharPtr(FProbe);
    }
  }

 private:
  Longint Below(Longint n) { return n <= 0 ? 0 : static_cast<Longint>(FRng() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  Longint Size() const { return static_cast<Longint>(FText.size()); }

  std::string RandomText(Longint n) {
    std::string s(static_cast<size_t>(n), ' ');
    for (char& c : s) {
      const Longint r = Below(40);
      c = r == 0 ? '\n' : r == 1 ? '\r' : r == 2 ? '\t' : static_cast<char>('a' + r % 26);
    }
    return s;
  }

  void Reattach(const std::string& Content) {
    Attach(Content);
    FText = Content;
    FAttached = Content;
    FUndo.clear();
    FRedo.clear();
    FModified = false;
    FContPos = -1;
    FRecord = TRecordShape{};
  }

  void ShiftMarks(Longint Pos, Longint Delta) {
    for (Longint& m : FMarks)
      if (m != -1 && m >= Pos) m += Delta;
  }

  // Where the window lies now (the last read placed it).
  Longint WindowStart() const { return std::max<Longint>(0, FStore.WindowStart()); }
  Longint WindowEnd() const { return WindowStart() + FStore.WindowCount(); }

  // Where a forward run of about Count changes starts, below Limit: anywhere, where the previous
  // change ended, or just before the window's end so that the run crosses it.
  Longint StartOfRun(Longint Limit, Longint Count, bool Forward) {
    Longint pos = Below(Limit);
    if (Chance(30) && FContPos >= 0) pos = FContPos;
    if (Forward && Chance(30)) pos = WindowEnd() - 1 - Below(Count);
    return std::clamp<Longint>(pos, 0, std::max<Longint>(0, Limit - 1));
  }

  // Forced commit, then the step is closed: everything the operation did is one step.
  void FinishEdit() {
    TMemoryStream none;
    FStore.CopyToStream(none, 0, 0);
    FStore.EndUndoGroup();
  }

  // A read somewhere else, which may move the window and commit the pending edit.
  void MaybeRead() {
    if (Chance(15) && !FText.empty()) ProbeAt(Below(Size()));
  }

  // --- The model of step creation. The first change of an operation starts a new step, except one
  // that continues the store's newest record where the previous change ended: an insertion there, a
  // deletion touching that point when the record only deleted, an overwrite there when the record
  // replaced as many bytes as it inserted. ---
  enum class TFirst { Insert, Delete, Overwrite };
  struct TRecordShape {
    bool Exists = false;
    Longint Pos = 0;
    Longint Deleted = 0;
    Longint Inserted = 0;
  };
  bool ContinuesRecord(TFirst Kind, Longint Pos, Longint Count) const {
    if (FContPos == -1) return false;
    switch (Kind) {
      case TFirst::Insert: return Pos == FContPos;
      case TFirst::Delete:
        return FRecord.Exists && FRecord.Inserted == 0 && FRecord.Deleted > 0 && FRecord.Pos == FContPos &&
               Pos <= FContPos && Pos + Count >= FContPos;
      case TFirst::Overwrite:
        return FRecord.Exists && FRecord.Inserted == FRecord.Deleted && FRecord.Inserted > 0 &&
               FRecord.Pos + FRecord.Inserted == FContPos && Pos == FContPos;
    }
    return false;
  }
  // Every change of an operation, before the model's text follows it.
  void Changed(TFirst Kind, Longint Pos, Longint Count) {
    if (!FChanged) {
      FChanged = true;
      FModifiedAtFirst = FModified;
      FTextAtFirst = FText;
      FContinues = ContinuesRecord(Kind, Pos, Count);
      FJoins = FContinues && FRecord.Exists;
      // An insertion that goes on without a record gets one when committed, at its start.
      if (!FJoins) FRecord = TRecordShape{FStore.MaxUndoLevels() > 0, Kind == TFirst::Insert && FContinues ? FContPos : Pos, 0, 0};
    }
    if (Kind == TFirst::Insert) FRecord.Inserted += Count;
    if (Kind == TFirst::Delete) {
      FRecord.Deleted += Count;
      FRecord.Pos = std::min(FRecord.Pos, Pos);
    }
    if (Kind == TFirst::Overwrite) {
      ++FRecord.Deleted;
      ++FRecord.Inserted;
    }
  }
  void EndOperation() {
    if (!FChanged) return;
    FModified = true;
    if (FStore.MaxUndoLevels() == 0) {
      FUndo.clear();  // an unrecorded change drops the history it would falsify
      return;
    }
    if (FJoins) return;  // joins the previous step
    // A change that continues the previous one without a new record gets its record when committed,
    // when the store is already modified.
    const bool modifiedBefore = FContinues ? true : FModifiedAtFirst;
    while (!FUndo.empty() && static_cast<int>(FUndo.size()) >= FStore.MaxUndoLevels()) FUndo.pop_front();
    FUndo.push_back({FTextAtFirst, modifiedBefore, FOpCaret});
  }
  void BeginOperation(const char* Name) {
    FOpName = Name;
    FChanged = false;
  }

  // --- Operations. ---
  void TypeRun() {
    BeginOperation("type");
    FLinked = Chance(50);
    const Longint count = 1 + Below(30);
    Longint pos = StartOfRun(Size() + 1, count, false);
    for (Longint i = 0; i < count; ++i) {
      const char c = static_cast<char>('A' + Below(26));
      const bool fits = FStore.MaxTextSize <= 0 || Size() < FStore.MaxTextSize;
      if (fits) Changed(TFirst::Insert, pos, 1);
      FStore.InsertText(&c, pos, 1);
      if (fits) {
        FText.insert(static_cast<size_t>(pos), 1, c);
        ShiftMarks(pos, 1);
        FRedo.clear();
        ++pos;
        FContPos = pos;
      }
      MaybeRead();
    }
    FinishEdit();
    EndOperation();
  }

  void Backspaces() {
    if (FText.empty()) return;
    BeginOperation("backspace");
    FLinked = Chance(50);
    Longint pos = 1 + Below(Size());
    if (Chance(30) && FContPos > 0) pos = FContPos;
    if (Chance(30)) pos = WindowStart() + Below(10);  // the run crosses the window's start
    pos = std::clamp<Longint>(pos, 1, Size());
    const Longint count = 1 + Below(std::min<Longint>(pos, 20));
    for (Longint i = 0; i < count; ++i) {
      Changed(TFirst::Delete, pos - 1, 1);
      FStore.DeleteText(pos - 1, 1);
      --pos;
      FText.erase(static_cast<size_t>(pos), 1);
      ShiftMarks(pos, -1);
      FRedo.clear();
      FContPos = pos;
      MaybeRead();
    }
    FinishEdit();
    EndOperation();
  }

  void Deletes() {
    if (FText.empty()) return;
    BeginOperation("delete");
    FLinked = Chance(50);
    const bool range = Chance(40);
    Longint pos = StartOfRun(Size(), 10, true);
    // A range may take in the point where the previous deletion stopped.
    if (range && FContPos > 0 && Chance(20)) pos = std::max<Longint>(0, FContPos - 1 - Below(5));
    pos = std::min(pos, Size() - 1);
    const Longint count = range ? 1 + Below(std::min<Longint>(Size() - pos, 6000)) : 1 + Below(std::min<Longint>(Size() - pos, 20));
    const Longint calls = range ? 1 : count;
    const Longint each = range ? count : 1;
    for (Longint i = 0; i < calls; ++i) {
      DeleteModelled(pos, each);
      MaybeRead();
    }
    FinishEdit();
    EndOperation();
  }

  Longint Room() const {
    return FStore.MaxTextSize <= 0 ? Longint{1} << 40 : std::max<Longint>(0, FStore.MaxTextSize - Size());
  }

  void InsertModelled(Longint Pos, const std::string& S) {
    const Longint n = std::min(Room(), static_cast<Longint>(S.size()));
    if (n <= 0) return;
    Changed(TFirst::Insert, Pos, n);
    FText.insert(static_cast<size_t>(Pos), S.substr(0, static_cast<size_t>(n)));
    ShiftMarks(Pos, n);
    FRedo.clear();
    FContPos = Pos + n;
  }

  // Count bytes at Pos go, from the store and from the model.
  void DeleteModelled(Longint Pos, Longint Count) {
    if (Count <= 0) return;
    Changed(TFirst::Delete, Pos, Count);
    FStore.DeleteText(Pos, Count);
    FText.erase(static_cast<size_t>(Pos), static_cast<size_t>(Count));
    ShiftMarks(Pos, -Count);
    FRedo.clear();
    FContPos = Pos;
  }

  void Replace() {
    BeginOperation("replace");
    FLinked = Chance(50);
    Longint pos = Below(Size() + 1);
    if (Chance(20) && FContPos > 0) pos = std::max<Longint>(0, FContPos - Below(3));
    const Longint count = Below(std::min<Longint>(Size() - pos, 300) + 1);
    DeleteModelled(pos, count);
    MaybeRead();
    const std::string s = RandomText(1 + (Chance(30) ? Below(6000) : Below(40)));
    FStore.InsertText(s.data(), pos, static_cast<Longint>(s.size()));
    InsertModelled(pos, s);
    FinishEdit();
    EndOperation();
  }

  // A run of replacements put in place as a Replace All does: the stretch goes, one piece over its
  // kept bytes and the replacements comes in.
  void ReplacementRun() {
    auto copies = std::make_unique<TMemoryStream>();
    const Longint pos = Below(Size());
    const Longint span = Below(std::min<Longint>(Size() - pos, Chance(50) ? 6000 : 300) + 1);
    std::unique_ptr<TVirtualStreamList> source = FStore.LastingPieces(pos, span, *copies);
    if (source == nullptr) return;
    BeginOperation("replacement run");
    FLinked = Chance(50);
    auto run = std::make_shared<TReplacementRun>(std::move(source), std::move(copies));
    std::string expected;
    Longint from = 0;
    while (from < span && Chance(90)) {
      const Longint at = from + Below(std::min<Longint>(span - from, 200) + 1);
      const Longint count = Below(std::min<Longint>(span - at, 8) + 1);
      const std::string text = Chance(30) ? std::string() : Chance(50) ? std::string("XYZW") : RandomText(Below(12));
      run->Replace(at, count, text);
      expected += FText.substr(static_cast<size_t>(pos + from), static_cast<size_t>(at - from)) + text;
      from = at + count;
    }
    expected += FText.substr(static_cast<size_t>(pos + from), static_cast<size_t>(span - from));
    run->Seal();
    ASSERT_EQ(run->GetSize(), static_cast<Longint>(expected.size()));
    DeleteModelled(pos, span);
    MaybeRead();
    const Longint size = run->GetSize();
    FStore.InsertPiece(std::make_unique<TRunSegment>(std::move(run), 0, size), pos);
    InsertModelled(pos, expected);
    FinishEdit();
    EndOperation();
  }

  void Paste() {
    BeginOperation("paste");
    FLinked = Chance(50);
    const Longint pos = Below(Size() + 1);
    std::string s = RandomText(Below(3000));
    TGlobalBlock block(static_cast<Longint>(s.size()) + (Chance(50) ? 10 : 0));
    if (!s.empty() && Chance(20)) s[static_cast<size_t>(Below(static_cast<Longint>(s.size())))] = '\0';
    if (block.Size() > 0) {
      std::memcpy(block.Lock(), s.data(), s.size());
      block.Unlock();
    }
    const std::string before = s.substr(0, std::strlen(s.c_str()));
    const Longint expected = std::min(Room(), static_cast<Longint>(before.size()));
    EXPECT_EQ(FStore.InsertFromHandle(block, pos), expected);
    InsertModelled(pos, before);
    FinishEdit();
    EndOperation();
  }

  void Overwrites() {
    // An overwrite keeps the redo list, whose step would then re-apply onto the overwritten bytes:
    // a model of snapshots cannot follow that, so overwrites run only with nothing to redo.
    if (FText.empty() || !FRedo.empty()) return;
    BeginOperation("overwrite");
    FLinked = Chance(50);
    const Longint pos = std::min(StartOfRun(Size(), 10, true), Size() - 1);
    const Longint count = 1 + Below(std::min<Longint>(Size() - pos, 30));
    for (Longint i = 0; i < count; ++i) {
      const char c = static_cast<char>('0' + Below(10));
      Changed(TFirst::Overwrite, pos + i, 1);
      FStore.OverwriteChar(pos + i, c);
      FText[static_cast<size_t>(pos + i)] = c;
      FContPos = pos + i + 1;
      MaybeRead();
    }
    FinishEdit();
    EndOperation();
  }

  void UndoOrRedo(bool IsUndo) {
    BeginOperation(IsUndo ? "undo" : "redo");
    std::deque<TStep>& source = IsUndo ? FUndo : FRedo;
    std::deque<TStep>& target = IsUndo ? FRedo : FUndo;
    const std::string before = FText;
    FReportedCaret = -1;
    const Longint lowest = IsUndo ? FStore.Undo() : FStore.Redo();
    if (source.empty()) {
      EXPECT_EQ(lowest, Size());
      return;
    }
    const TStep step = source.back();
    source.pop_back();
    FText = step.TextBefore;
    EXPECT_EQ(FReportedCaret, step.Caret);
    EXPECT_LE(lowest, static_cast<Longint>(std::min(before.size(), FText.size())));
    EXPECT_EQ(before.substr(0, static_cast<size_t>(lowest)), FText.substr(0, static_cast<size_t>(lowest)));
    const int limit = IsUndo ? kRedoLimit : FStore.MaxUndoLevels();
    if (limit == 0) {
      target.clear();
    } else {
      while (!target.empty() && static_cast<int>(target.size()) >= limit) target.pop_front();
      target.push_back({before, FModified, FOpCaret});
    }
    FModified = step.ModifiedBefore;
    FContPos = -1;
    // Where the window was: its bytes must not outlive a change before them.
    ProbeAt(std::min(FProbe, Size()));
  }

  void ProbeAt(Longint Pos) {
    char buf[64];
    const Longint n = FStore.ReadText(buf, Pos, 64);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), FText.substr(static_cast<size_t>(Pos), 64)) << "at " << Pos;
  }

  void BadInput() {
    BeginOperation("bad input");
    const Longint size = Size();
    const Longint which = Below(3);
    const std::string expected = which == 0 ? "Insert past End of File" : "Internal Error - Deletion passed End of File";
    try {
      if (which == 0) FStore.InsertText("x", size + 1 + Below(5), 1);
      if (which == 1) FStore.DeleteText(Below(size + 1), size + 1);
      if (which == 2) FStore.OverwriteChar(size, 'x');
      ADD_FAILURE() << "no error";
    } catch (const EInternalError& e) {
      EXPECT_EQ(e.Message(), expected + " - Please save the file to resynchronise editor");
    }
  }

  void WriteProtected() {
    BeginOperation("read only");
    FStore.ReadOnly = true;
    int refused = 0;
    if (Chance(50)) FStore.OnWriteProtect = [&](TTextBuffer&) { ++refused; };
    const bool handled = static_cast<bool>(FStore.OnWriteProtect);
    try {
      if (Chance(50) || FText.empty())
        FStore.InsertText("zz", Below(Size() + 1), 2);
      else
        FStore.DeleteText(Below(Size()), 1);
      EXPECT_TRUE(handled);
      EXPECT_EQ(refused, 1);
    } catch (const EWriteProtectError&) {
      EXPECT_FALSE(handled);
    }
    FStore.ReadOnly = false;
    FStore.OnWriteProtect = nullptr;
  }

  void Settings() {
    BeginOperation("settings");
    switch (Below(4)) {
      case 0: {
        const int levels = Chance(15) ? 0 : static_cast<int>(1 + Below(12));
        FStore.SetMaxUndoLevels(levels);
        while (static_cast<int>(FUndo.size()) > levels) FUndo.pop_front();
        if (levels == 0) FRecord = TRecordShape{};
        break;
      }
      case 1:
        FStore.MaxTextSize = Chance(50) ? 0 : Size() + Below(50) - 10;
        break;
      case 2:
        if (Chance(20)) {
          // Another program is about to write the file: the text moves onto a private copy, runs of
          // replacements and undo records included, and the file is let go.
          auto copy = std::make_unique<TMemoryStream>();
          copy->Write(FAttached.data(), static_cast<Longint>(FAttached.size()));
          FStore.MoveToCopy(std::move(copy));
          break;
        }
        FStore.SetModified(false);  // as after saving
        FModified = false;
        break;
      default:
        if (Chance(10)) {
          const std::string content = RandomText(5000 + Below(30000));
          if (FStore.MaxTextSize > 0 && static_cast<Longint>(content.size()) > FStore.MaxTextSize) {
            EXPECT_THROW(Attach(content), EMaxText);
          } else {
            Reattach(content);
          }
        }
    }
  }

  void RandomOperation() {
    // Keep the text between a few and some tens of kilobytes.
    const bool shrink = Size() > 60000;
    const Longint r = Below(100);
    if (r < 18) {
      TypeRun();
    } else if (r < 28 || (shrink && r < 50)) {
      Deletes();
    } else if (r < 36) {
      Backspaces();
    } else if (r < 41) {
      Replace();
    } else if (r < 47) {
      ReplacementRun();
    } else if (r < 50) {
      Paste();
    } else if (r < 58) {
      Overwrites();
    } else if (r < 74) {
      UndoOrRedo(true);
    } else if (r < 86) {
      UndoOrRedo(false);
    } else if (r < 90) {
      BadInput();
    } else if (r < 93) {
      WriteProtected();
    } else {
      Settings();
    }
  }

  void Check() {
    ASSERT_EQ(FStore.Size(), Size());
    ASSERT_EQ(Text(), FText);
    ASSERT_EQ(Copied(), FText);
    ASSERT_EQ(FStore.PieceList().Size(), Size());
    EXPECT_EQ(FStore.UndoLevels(), static_cast<int>(FUndo.size()));
    EXPECT_EQ(FStore.RedoLevels(), static_cast<int>(FRedo.size()));
    EXPECT_EQ(FStore.Modified(), FModified);
    for (size_t i = 0; i < FMarks.size(); ++i) EXPECT_EQ(FStore.GetBookmark(static_cast<int>(i)), FMarks[i]) << i;
  }

  std::mt19937_64 FRng;
  std::string FText;
  std::string FAttached;  // the attached stream's bytes
  std::deque<TStep> FUndo;  // back = newest
  std::deque<TStep> FRedo;
  std::vector<Longint> FMarks;
  bool FModified = false;
  Longint FContPos = -1;  // where the last change ended, while nothing undid it
  int FStep = 0;
  const char* FOpName = "";
  Longint FOpCaret = 0;
  bool FLinked = true;
  Longint FReportedCaret = -1;
  Longint FProbe = 0;
  Longint FUndonePos = 0;
  Longint FSizeBeforeRecord = 0;
  // The operation in progress.
  bool FChanged = false;
  bool FModifiedAtFirst = false;
  bool FContinues = false;
  bool FJoins = false;
  std::string FTextAtFirst;
  TRecordShape FRecord;  // the store's newest undo record, pending edit included
};

int StepsPerSeed() {
  const char* env = std::getenv("KORVEL_MODEL_STEPS");
  return env != nullptr ? std::atoi(env) : 4000;
}

TEST_F(EditStreamModelTest, Seed1) { Run(1, StepsPerSeed()); }
TEST_F(EditStreamModelTest, Seed2) { Run(20240601, StepsPerSeed()); }
TEST_F(EditStreamModelTest, Seed3) { Run(987654321, StepsPerSeed()); }
TEST_F(EditStreamModelTest, SeedFromEnvironment) {
  const char* env = std::getenv("KORVEL_MODEL_SEED");
  if (env == nullptr) GTEST_SKIP() << "KORVEL_MODEL_SEED not set";
  Run(std::strtoull(env, nullptr, 10), StepsPerSeed());
}

}  // namespace
