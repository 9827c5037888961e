// Runs of replacements: the stretch they keep is read through its source pieces, every read of any
// length at any place gives the text with the replacements made, and runs over runs follow a moved
// stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "textstore/edit_stream.h"
#include "textstore/replacement_run.h"
#include "textstore/text_store_errors.h"

namespace {

std::unique_ptr<TMemoryStream> StreamOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  return stream;
}

// Bytes cut in pieces of the given lengths (the rest in one more), over a stream that holds a filler
// byte between them so that no two pieces join into one.
struct TCutSource {
  TCutSource(const std::string& Bytes, const std::vector<Longint>& Lengths) {
    std::size_t at = 0;
    for (const Longint length : Lengths) {
      spans.push_back({static_cast<Longint>(padded.size()), length});
      padded += Bytes.substr(at, static_cast<std::size_t>(length)) + "#";
      at += static_cast<std::size_t>(length);
    }
    spans.push_back({static_cast<Longint>(padded.size()), static_cast<Longint>(Bytes.size() - at)});
    padded += Bytes.substr(at);
    stream = StreamOf(padded);
  }
  std::unique_ptr<TVirtualStreamList> Pieces() const {
    auto list = std::make_unique<TVirtualStreamList>();
    for (const auto& [start, length] : spans) list->InsertSegment(std::make_unique<TStreamSegment>(stream.get(), start, length));
    return list;
  }
  std::string padded;
  std::vector<std::pair<Longint, Longint>> spans;
  std::unique_ptr<TMemoryStream> stream;
};

std::string ReadAll(TStream& Run, Longint Pos, Longint Count) {
  std::string out(static_cast<std::size_t>(Count), '\0');
  Run.Seek(Pos);
  out.resize(static_cast<std::size_t>(Run.Read(out.data(), Count)));
  return out;
}

struct TCutCase {
  Longint Pos;
  Longint Count;
  std::string Text;
};

struct TRunCase {
  const char* Name;
  std::vector<TCutCase> Cuts;
};

// "Grüße" in UTF-8, a URL, a hyphen and a quote: the replacements land at the ends, side by side,
// delete bytes, insert without deleting and replace all of it.
const std::string kStretch = "> Gr\xC3\xBC\xC3\x9F" "e, see https://example.org/a-b?c=d - well-known\r\n";

const TRunCase kRunCases[] = {
    {"None", {}},
    {"AtBothEnds", {{0, 2, ">> "}, {static_cast<Longint>(kStretch.size()) - 2, 2, "\n"}}},
    {"SideBySide", {{4, 2, "ue"}, {6, 2, "ss"}, {8, 1, ""}}},
    {"DeletionsAndInsertions", {{0, 0, "Re: "}, {11, 8, ""}, {25, 0, "[link]"}, {30, 3, ""}}},
    {"SameTextAgain", {{2, 2, "XYZW"}, {10, 2, "XYZW"}, {20, 2, "XYZW"}}},
    {"Everything", {{0, static_cast<Longint>(kStretch.size()), "replaced"}}},
    {"EmptyTextEverywhere", {{0, 1, ""}, {1, 1, ""}, {static_cast<Longint>(kStretch.size()) - 1, 1, ""}}},
};

class ReplacementRunReads : public ::testing::TestWithParam<TRunCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, ReplacementRunReads, ::testing::ValuesIn(kRunCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(ReplacementRunReads, EveryReadGivesTheStretchWithItsReplacements) {
  const TCutSource source(kStretch, {5, 1, 30});
  auto run = std::make_shared<TReplacementRun>(source.Pieces(), nullptr);
  ASSERT_EQ(run->GetSize(), static_cast<Longint>(kStretch.size()));
  std::string expected;
  Longint from = 0;
  for (const TCutCase& cut : GetParam().Cuts) {
    run->Replace(cut.Pos, cut.Count, cut.Text);
    expected += kStretch.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(cut.Pos - from)) + cut.Text;
    from = cut.Pos + cut.Count;
  }
  expected += kStretch.substr(static_cast<std::size_t>(from));
  run->Seal();
  ASSERT_EQ(run->GetSize(), static_cast<Longint>(expected.size()));
  for (Longint pos = 0; pos <= run->GetSize(); ++pos) {
    for (Longint count = 0; count <= run->GetSize() - pos + 2; ++count) {
      ASSERT_EQ(ReadAll(*run, pos, count), expected.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(count)))
          << "at " << pos << ", " << count << " bytes";
    }
  }
}

TEST(ReplacementRun, RefusesReplacementsOutOfOrderOrOutsideAndWrites) {
  const TCutSource source(kStretch, {});
  TReplacementRun run(source.Pieces(), nullptr);
  run.Replace(10, 2, "x");
  EXPECT_THROW(run.Replace(11, 1, "y"), EInternalError);  // inside the one before
  EXPECT_THROW(run.Replace(static_cast<Longint>(kStretch.size()) - 1, 2, "z"), EInternalError);
  EXPECT_THROW(run.Write("a", 1), EWriteError);
  EXPECT_EQ(ReadAll(run, 8, 5), kStretch.substr(8, 2) + "x" + kStretch.substr(12, 2));
}

// A run over a run over the file: both say they read the file, and after the text moved onto a copy
// (another program is about to write the file) both read the copy.
TEST(ReplacementRun, RunsOverRunsReadAndMoveWithTheStreamUnderThem) {
  auto file = StreamOf("abc abc abc");
  auto filePieces = std::make_unique<TVirtualStreamList>();
  filePieces->InsertSegment(std::make_unique<TStreamSegment>(file.get(), 0, 11));
  auto inner = std::make_shared<TReplacementRun>(std::move(filePieces), nullptr);
  inner->Replace(0, 3, "XYZW");
  inner->Replace(8, 3, "XYZW");
  auto innerPieces = std::make_unique<TVirtualStreamList>();
  innerPieces->InsertSegment(std::make_unique<TRunSegment>(inner, 0, inner->GetSize()));
  TReplacementRun outer(std::move(innerPieces), nullptr);
  outer.Replace(5, 2, "-");
  EXPECT_EQ(ReadAll(outer, 0, 100), "XYZW -c XYZW");
  EXPECT_TRUE(outer.ReadsStream(file.get()));
  auto copy = StreamOf("ABC ABC ABC");  // bytes that tell which stream was read
  outer.MoveStream(file.get(), copy.get());
  EXPECT_FALSE(outer.ReadsStream(file.get()));
  EXPECT_TRUE(outer.ReadsStream(copy.get()));
  file.reset();
  EXPECT_EQ(ReadAll(outer, 0, 100), "XYZW -C XYZW");
}

// The store hands out pieces that stay readable: the file's as they are, typed bytes copied (their
// memory is reused once the text lets them go), none under OEM conversion.
TEST(ReplacementRun, LastingPiecesCopyTypedBytesAndKeepTheFilesWhereTheyLie) {
  const std::string text = "Dear J\xC3\xBCrgen,\nsee https://example.org/a-b\n";
  TEditStream store;
  store.AttachStream(StreamOf(text));
  store.InsertText("Re: ", 0, 4);
  TMemoryStream copies;
  std::unique_ptr<TVirtualStreamList> pieces = store.LastingPieces(2, 10, copies);
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(copies.GetSize(), 2);  // ": " of the typed bytes
  std::string read(10, '\0');
  pieces->Seek(0);
  pieces->Read(read.data(), 10);
  EXPECT_EQ(read, ": " + text.substr(0, 8));
  for (const TStreamSegment* piece = pieces->Head(); piece != nullptr; piece = piece->FNext)
    EXPECT_NE(piece->FStream, store.MemoryBuffer().Stream());
  EXPECT_TRUE(pieces->Head()->FNext->ReadsStream(store.Stream()));
  store.OEMConvert = true;
  EXPECT_EQ(store.LastingPieces(2, 10, copies), nullptr);
}

}  // namespace
