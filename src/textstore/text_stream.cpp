#include "textstore/text_stream.h"

#include <algorithm>

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "textstore/text_snapshot.h"
#include "textstore/text_store_errors.h"

namespace {
// A window smaller than this could not hold a CR LF pair together with its margin.
constexpr Word kMinBufferSize = 16;
}  // namespace

TTextStream::TTextStream() { SetBufferSize(DefaultBufferSize); }

TTextStream::~TTextStream() { FreeBuffer(FBuffer, FBufSize); }

char* TTextStream::AllocBuffer(Word Size) {
  FBlockFirst = nullptr;
  FBlockLast = nullptr;
  return new char[Size];
}

void TTextStream::FreeBuffer(char*& P, Word) {
  delete[] P;
  P = nullptr;
}

void TTextStream::SetBufferSize(Word Size) {
  Size = std::max(Size, kMinBufferSize);
  FreeBuffer(FBuffer, FBufSize);
  FBufSize = 0;
  FBufCount = 0;
  FBuffer = AllocBuffer(Size);
  FBufSize = Size;
  FBackMargin = Size / 4;
  if (FBufPos != -1) {
    // Force a reload at the old window start: the new buffer holds nothing yet.
    const Longint pos = FBufPos;
    FBufPos = -1;
    if (pos < FSize) GetCharPtr(pos);
  }
}

void TTextStream::FillBuffer(char* Buffer, Longint Pos, Word Count) {
  FBufPos = Pos;
  FBufCount = 0;
  if (!FStream || Count == 0) return;
  FStream->Seek(Pos, soBeginning);
  FBufCount = static_cast<Word>(FStream->Read(Buffer, Count));
  if (OEMConvert) OemToAnsiBuff(Buffer, FBufCount);
}

char* TTextStream::GetCharPtr(Longint Pos) {
  // Nearly every call lands in the window (layout asks once a line): answered before anything else.
  if (FBufPos != -1 && Pos >= FBufPos && Pos < FBufPos + FBufCount) return FBuffer + (Pos - FBufPos);
  return MoveWindow(Pos);
}

char* TTextStream::MoveWindow(Longint Pos) {
  Longint start;
  if (Pos > FBufPos) {
    start = std::max<Longint>(0, std::min<Longint>(FSize - FBufSize, Pos - FBackMargin));
  } else {
    start = std::max<Longint>(0, std::min<Longint>(FSize, Pos + FBackMargin) - FBufSize);
  }
  FillBuffer(FBuffer, start, static_cast<Word>(std::min<Longint>(FBufSize, FSize - start)));
  FBlockFirst = FBuffer;
  FBlockLast = FBuffer + FBufCount - 1;
  // A stream shorter than its size said (a file cut by another program) must not leave callers
  // reading bytes the window does not hold.
  if (Pos >= 0 && Pos < FSize && Pos >= FBufPos + FBufCount) throw EReadError(FStream->ShortReadMessage());
  return FBuffer + (Pos - FBufPos);
}

void TTextStream::CopyToStream(TStream& Dest, Longint Pos, Longint Count) {
  if (Count <= 0) return;
  if (!FStream || Pos < 0 || Pos > FSize - Count) throw EReadError("Stream read error");
  FStream->Seek(Pos, soBeginning);
  Dest.CopyFrom(*FStream, Count);
}

std::shared_ptr<const TTextSnapshot> TTextStream::Snapshot() {
  const auto* file = dynamic_cast<const TFileStream*>(FStream.get());
  if (file == nullptr) return nullptr;
  std::vector<TTextSnapshot::TPiece> pieces;
  if (FSize > 0) pieces.push_back({0, FSize, 0, true});
  return std::make_shared<const TTextSnapshot>(*file, std::move(pieces), OEMConvert);
}

void TTextStream::Clear() {
  TLinesBuffer::Clear();
  AttachStream(nullptr);
}

void TTextStream::AttachStream(std::unique_ptr<TStream> AStream) {
  const Longint newSize = AStream ? AStream->GetSize() : 0;
  if (MaxTextSize > 0 && newSize > MaxTextSize) throw EMaxText("Stream bigger than maximum permitted text size");
  FStream.reset();
  FSize = 0;
  FStream = std::move(AStream);
  FBufPos = -1;
  FBufCount = 0;
  FBlockFirst = nullptr;
  FBlockLast = nullptr;
  if (FBufSize == 0) SetBufferSize(DefaultBufferSize);
  FSize = newSize;
  LineBreakChangedAt(0);
  InvalidateFontInfo();
}
