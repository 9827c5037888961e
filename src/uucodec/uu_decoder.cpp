#include "uucodec/uu_decoder.h"

#include <algorithm>

#include "textstore/text_store_errors.h"
#include "uucodec/uu_line_reader.h"
#include "uucodec/uu_output_file.h"

namespace {

bool StartsWith(std::string_view Line, std::string_view Word) {
  return Line.substr(0, Word.size()) == Word;
}

bool IsDigits(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TUUDecoder::TUUDecoder() = default;
TUUDecoder::~TUUDecoder() = default;

std::string TUUDecoder::OutputPath() const {
  return FOutput ? FOutput->Path() : std::string();
}

std::string_view TUUDecoder::GetWord(std::string_view& S) {
  const auto start = S.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    S = {};
    return {};
  }
  S.remove_prefix(start);
  const auto blank = S.find(' ');
  const std::string_view word = S.substr(0, blank);
  S.remove_prefix(blank == std::string_view::npos ? S.size() : blank + 1);
  return word;
}

void TUUDecoder::Decode(TLinesBuffer& Source, Longint StartPos) {
  // A decoder may be used again: each Decode starts afresh.
  DiscardFile();
  FState = udSearching;
  FError = ueNone;
  Longint pos = std::max<Longint>(0, StartPos);
  Longint done = 0;
  bool cancelled = false;
  std::string line;
  TUULineReader reader(Source);
  try {
    while (!cancelled && pos < Source.Size()) {
      Longint next = pos;
      Longint count = 0;
      if (Source.MaxWidth == 0) {
        reader.ReadLine(pos, next, count, line, MaxLineChars);
      } else {
        // A wrapping store splits long lines; its layout decides what a line is.
        Longint width = 0;
        Source.NextLine(next, width, count);
        Source.ReadString(line, pos, static_cast<int>(std::min<Longint>(count, MaxLineChars)));
      }
      if (next <= pos) InternalError("Line layout made no progress while decoding");
      done += next - pos;
      FState = HandleLine(line);
      if (OnBlockDecode) OnBlockDecode(*this, done, cancelled);
      pos = next;
    }
    if (cancelled) {
      FState = udCancelled;
      DiscardFile();
    } else {
      CommitFile();
    }
  } catch (...) {
    DiscardFile();
    throw;
  }
  if (FState != udSearching && OnEndDecode) OnEndDecode(*this, FState, FError, FFileName);
}

TUdStates TUUDecoder::HandleLine(std::string_view Line) {
  switch (FState) {
    case udSearching:
    case udComplete:
      return ProcessBegin(Line);
    case udDecoding:
    case udGap:
    case udSumInBody:
      return ProcessBodyLine(Line);
    case udEnd:
      return ProcessAfterEnd(Line);
    case udSectionSum:
      return ProcessAfterSectionSum(Line);
    case udCancelled:
      break;
  }
  return FState;
}

TUdStates TUUDecoder::ProcessBegin(std::string_view Line) {
  if (!StartsWith(Line, "begin ")) return FState;
  if (FState != udSearching) {
    // The previous file ends here; it takes its name before it is reported.
    CommitFile();
    if (OnEndDecode) OnEndDecode(*this, FState, FError, FFileName);
  }
  std::string_view words = Line;
  GetWord(words);  // "begin"
  const std::string_view mode = GetWord(words);
  const std::string_view name = GetWord(words);
  if (!IsDigits(mode)) return udSearching;
  // The name comes from outside: it may only ever name a file, never a directory path.
  FFileName = PlainFileName(name);
  FError = ueNone;
  if (FFileName.empty()) return udSearching;
  bool cancel = false;
  if (OnStartDecode) {
    OnStartDecode(*this, FFileName, cancel);
    if (FFileName.size() > MaxFileNameLength) FFileName.resize(MaxFileNameLength);
  }
  if (cancel || FFileName.empty()) return udSearching;
  FOutput = std::make_unique<TUUOutputFile>(ResolvePath(FFileName));
  FSectionSum.Reset();
  FSectionSum.AddLine(Line);
  FFileSum.Reset();
  return udDecoding;
}

TUdStates TUUDecoder::ProcessBodyLine(std::string_view Line) {
  if (Line.empty()) return FState;
  Byte bytes[MaxLineBytes];
  if (const int n = DecodeLine(Line, bytes, FFileSum, FSectionSum); n >= 0) {
    FOutput->Write(bytes, n);
    return udDecoding;
  }
  if (StartsWith(Line, "end")) {
    FSectionSum.AddLine(Line);
    return udEnd;
  }
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FSectionSum)) FError = ueSectionSum;
    return udSumInBody;
  }
  if (StartsWith(Line, "begin ")) return ProcessBegin(Line);
  // Undecodable lines between data lines are skipped; only the checksums reveal lost data.
  return FState == udSumInBody ? udSumInBody : udGap;
}

TUdStates TUUDecoder::ProcessAfterEnd(std::string_view Line) {
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FSectionSum)) FError = ueSectionSum;
    return udSectionSum;
  }
  if (StartsWith(Line, "begin ")) return ProcessBegin(Line);
  FSectionSum.AddLine(Line);
  return udEnd;
}

TUdStates TUUDecoder::ProcessAfterSectionSum(std::string_view Line) {
  if (StartsWith(Line, "sum ")) {
    if (!SumMatches(Line, FFileSum)) FError = ueFileSum;
    return udComplete;
  }
  return ProcessBegin(Line);
}

bool TUUDecoder::SumMatches(std::string_view Line, const TSumCheck& Sum) {
  GetWord(Line);  // "sum"
  GetWord(Line);  // "-r/size", not examined
  return GetWord(Line) == Sum.AsText();
}

std::string TUUDecoder::ResolvePath(const std::string& Name) const {
  if (Name.front() == '/' || OutputDirectory.empty()) return Name;
  if (OutputDirectory.back() == '/') return OutputDirectory + Name;
  return OutputDirectory + "/" + Name;
}

void TUUDecoder::CommitFile() {
  if (!FOutput) return;
  std::unique_ptr<TUUOutputFile> output = std::move(FOutput);
  output->Commit();
}

void TUUDecoder::DiscardFile() noexcept {
  FOutput.reset();
}
