#include "textstore/lines_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/exceptions.h"
#include "platform/printer.h"
#include "textstore/text_store_errors.h"

namespace {

constexpr char kTab = 9;
constexpr char kLF = 10;
constexpr char kFormFeed = 12;
constexpr char kCR = 13;
// Tabs past this width go to multiples of the default tab, whatever custom stops remain.
constexpr Longint kCustomTabLimit = 65536;
// Longest run DrawText hands the canvas at once; TextWidth's limit.
constexpr Longint kMaxRun = 32767;
constexpr Longint kJunctionSize = 512;
constexpr char kFontInfoMessage[] = "Unable to access Font Information when required";

// What ScanLine must look at a byte for; everything else only adds its width.
enum TByteClass : Byte { bcPlain, bcTab, bcLF, bcFormFeed, bcCR, bcBreak };

constexpr std::array<Byte, 256> MakeByteClasses() {
  std::array<Byte, 256> classes{};
  classes[static_cast<Byte>(kTab)] = bcTab;
  classes[static_cast<Byte>(kLF)] = bcLF;
  classes[static_cast<Byte>(kFormFeed)] = bcFormFeed;
  classes[static_cast<Byte>(kCR)] = bcCR;
  classes[' '] = bcBreak;
  classes['-'] = bcBreak;
  return classes;
}
constexpr std::array<Byte, 256> kByteClass = MakeByteClasses();

constexpr std::array<bool, 256> MakeWordChars() {
  std::array<bool, 256> word{};
  for (int c = '0'; c <= '9'; ++c) word[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) word[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) word[c] = true;
  word['_'] = true;
  for (int c = 192; c <= 255; ++c) word[c] = c != 215 && c != 247;
  return word;
}
constexpr std::array<bool, 256> kWordChar = MakeWordChars();

// Case folding for searches without frMatchCase: only A-Z and a-z meet their other case.
constexpr std::array<Byte, 256> MakeFold(bool MatchCase) {
  std::array<Byte, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<Byte>(!MatchCase && c >= 'A' && c <= 'Z' ? c + 32 : c);
  return fold;
}
constexpr std::array<Byte, 256> kNoFold = MakeFold(true);
constexpr std::array<Byte, 256> kAsciiFold = MakeFold(false);

// Finds a pattern inside one contiguous range of bytes. Case-sensitive forward search uses the C
// library's memmem; the other cases use Horspool's skip table over folded bytes, so a pattern that does
// not occur is passed over in steps of up to its length.
class TPatternMatcher {
 public:
  TPatternMatcher(const std::string& Pattern, bool MatchCase)
      : FFold(MatchCase ? kNoFold : kAsciiFold), FMatchCase(MatchCase), FLength(static_cast<Longint>(Pattern.size())) {
    FPattern.resize(Pattern.size());
    for (size_t i = 0; i < Pattern.size(); ++i) FPattern[i] = FFold[static_cast<Byte>(Pattern[i])];
    FForwardShift.fill(FLength);
    FBackwardShift.fill(FLength);
    for (Longint i = 0; i + 1 < FLength; ++i) FForwardShift[FPattern[static_cast<size_t>(i)]] = FLength - 1 - i;
    for (Longint i = FLength - 1; i >= 1; --i) FBackwardShift[FPattern[static_cast<size_t>(i)]] = i;
  }

  Longint Length() const { return FLength; }

  // Index of the first occurrence lying wholly inside Text[0 .. Count - 1], or -1.
  Longint FindFirst(const char* Text, Longint Count) const {
    if (Count < FLength) return -1;
    if (FMatchCase) {
      const void* hit = memmem(Text, static_cast<size_t>(Count), FPattern.data(), FPattern.size());
      return hit ? static_cast<const char*>(hit) - Text : -1;
    }
    const auto* text = reinterpret_cast<const Byte*>(Text);
    for (Longint i = 0; i + FLength <= Count;) {
      if (MatchesAt(text + i)) return i;
      i += FForwardShift[FFold[text[i + FLength - 1]]];
    }
    return -1;
  }

  // Index of the last occurrence lying wholly inside Text[0 .. Count - 1], or -1.
  Longint FindLast(const char* Text, Longint Count) const {
    if (Count < FLength) return -1;
    const auto* text = reinterpret_cast<const Byte*>(Text);
    if (FMatchCase && FLength == 1) {
      const void* hit = memrchr(Text, FPattern[0], static_cast<size_t>(Count));
      return hit ? static_cast<const char*>(hit) - Text : -1;
    }
    for (Longint i = Count - FLength; i >= 0;) {
      if (MatchesAt(text + i)) return i;
      i -= FBackwardShift[FFold[text[i]]];
    }
    return -1;
  }

 private:
  bool MatchesAt(const Byte* Text) const {
    for (Longint k = FLength - 1; k >= 0; --k) {
      if (FFold[Text[k]] != FPattern[static_cast<size_t>(k)]) return false;
    }
    return true;
  }

  const std::array<Byte, 256>& FFold;
  bool FMatchCase;
  Longint FLength;
  std::vector<Byte> FPattern;  // folded
  std::array<Longint, 256> FForwardShift{};
  std::array<Longint, 256> FBackwardShift{};
};

}  // namespace

bool IsWordChar(Byte Ch) { return kWordChar[Ch]; }

TLinesBuffer::TLinesBuffer() = default;

TLinesBuffer::~TLinesBuffer() { DetachCanvas(); }

// ---------------------------------------------------------------------------------------------
// Canvas, devices and the metric caches

void TLinesBuffer::DetachCanvas() {
  if (FCanvas != nullptr) FCanvas->Font().OnChange = std::move(FPreviousFontHandler);
  FPreviousFontHandler = nullptr;
  FCanvas = nullptr;
}

void TLinesBuffer::SetCanvas(TCanvas* ACanvas) {
  DetachCanvas();
  FValid = 0;
  FCanvas = ACanvas;
  if (ACanvas == nullptr) return;
  FValid = fiCanvas;
  // Keep whatever handler the font had, so the canvas's own owner still hears of changes.
  FPreviousFontHandler = ACanvas->Font().OnChange;
  ACanvas->Font().OnChange = [this](TFont& Font) {
    FontChanged();
    if (FPreviousFontHandler) FPreviousFontHandler(Font);
  };
}

void TLinesBuffer::FontChanged() { InvalidateFontInfo(); }

void TLinesBuffer::SetMode(TlbModes Value) {
  FMode = Value;
  InvalidateFontInfo();
}

void TLinesBuffer::SetOutputDevice(TOutputDevice Value) {
  FOutputDevice = Value;
  InvalidateFontInfo();
}

int TLinesBuffer::EffectiveTabCount() const { return std::clamp(TabCount, 0, MaxTabStops); }

double TLinesBuffer::GetTabStop(int Index) const {
  if (Index < 0 || Index >= EffectiveTabCount()) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  return FTabStops[static_cast<size_t>(Index)];
}

void TLinesBuffer::SetTabStop(int Index, double Value) {
  if (Index < 0 || Index >= MaxTabStops) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  FTabStops[static_cast<size_t>(Index)] = Value;
  FValid &= ~unsigned{fiTabs};
}

bool TLinesBuffer::PrinterUsed() const { return FMode == lbPrinter || FOutputDevice == odPrinter; }

namespace {
// While font information is read, the printer's canvas carries a copy of the display font scaled to
// the printer's resolution; afterwards its own font comes back and the display canvas gives up its
// device context, also when an exception passes.
class TPrinterFontScope {
 public:
  TPrinterFontScope(TCanvas& Display, TCanvas* PrinterCanvas) : FDisplay(Display), FPrinter(PrinterCanvas) {
    if (FPrinter == nullptr) return;
    FSaved.Assign(FPrinter->Font());
    FSavedPixelsPerInch = FPrinter->Font().GetPixelsPerInch();
    FPrinter->Font().Assign(Display.Font());
    FPrinter->Font().SetPixelsPerInch(FPrinter->PixelsPerInchY());
  }
  ~TPrinterFontScope() {
    if (FPrinter != nullptr) {
      FPrinter->Font().Assign(FSaved);
      FPrinter->Font().SetPixelsPerInch(FSavedPixelsPerInch);
    }
    FDisplay.ReleaseHandle();
  }
  TPrinterFontScope(const TPrinterFontScope&) = delete;
  TPrinterFontScope& operator=(const TPrinterFontScope&) = delete;

 private:
  TCanvas& FDisplay;
  TCanvas* FPrinter;
  TFont FSaved;
  int FSavedPixelsPerInch = 0;
};

bool ReadDeviceWidths(TCanvas& Canvas, TCharWidths& Widths, int& AverageWidth) {
  TTextMetric metrics;
  if (!Canvas.GetCharWidths(Widths) || !Canvas.GetTextMetrics(metrics)) return false;
  // Callers divide by the average width; a font that reports none is taken as one pixel wide.
  AverageWidth = std::max(1, metrics.AveCharWidth);
  return true;
}
}  // namespace

bool TLinesBuffer::ReadWidths(TCanvas& Display, TCanvas* PrinterCanvas) {
  if (!ReadDeviceWidths(Display, FDisplay.Widths, FDisplay.AverageWidth)) return false;
  if (PrinterCanvas != nullptr) {
    if (!ReadDeviceWidths(*PrinterCanvas, FPrinter.Widths, FPrinter.AverageWidth)) return false;
  } else {
    FPrinter.Widths = FDisplay.Widths;
    FPrinter.AverageWidth = FDisplay.AverageWidth;
  }
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.Widths = source.Widths;
  FLayout.AverageWidth = source.AverageWidth;
  FValid |= fiWidths;
  return true;
}

void TLinesBuffer::ReadTabs(TCanvas& Display, TCanvas* PrinterCanvas) {
  const auto readTabs = [this](TCanvas& Canvas, TDeviceMetrics& Metrics) {
    for (int i = 0; i < MaxTabStops; ++i) {
      Metrics.TabPixels[static_cast<size_t>(i)] =
          static_cast<int>(std::lround(FTabStops[static_cast<size_t>(i)] * Canvas.PixelsPerInchX()));
    }
    const char tab = kTab;
    Metrics.DefaultTab = std::max(1, Canvas.TabbedTextExtent(&tab, 1, nullptr, 0, 0));
  };
  readTabs(Display, FDisplay);
  if (PrinterCanvas != nullptr) {
    readTabs(*PrinterCanvas, FPrinter);
  } else {
    FPrinter.TabPixels = FDisplay.TabPixels;
    FPrinter.DefaultTab = FDisplay.DefaultTab;
  }
  // Tabs break lines with the same device's metrics as the character widths do.
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.TabPixels = source.TabPixels;
  FLayout.DefaultTab = source.DefaultTab;
  FValid |= fiTabs;
}

bool TLinesBuffer::UpdateFontInfo(unsigned Needed) {
  const unsigned missing = Needed & ~FValid;
  if (missing == 0) return true;
  if ((missing & fiCanvas) != 0 || FCanvas == nullptr) return false;
  TCanvas* printerCanvas = PrinterUsed() && Printer() != nullptr ? &Printer()->Canvas() : nullptr;
  TPrinterFontScope scope(*FCanvas, printerCanvas);
  bool ok = true;
  if ((missing & fiWidths) != 0 || ((missing & fiTabs) != 0 && (FValid & fiWidths) == 0)) {
    ok = ReadWidths(*FCanvas, printerCanvas);
  }
  if (ok && (missing & fiTabs) != 0) ReadTabs(*FCanvas, printerCanvas);
  return ok;
}

void TLinesBuffer::RequireFontInfo(unsigned Needed) {
  if (!UpdateFontInfo(Needed)) throw EFontInfoError(kFontInfoMessage);
}

int TLinesBuffer::AverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Average Char Width not available");
  return FDisplay.AverageWidth;
}

int TLinesBuffer::PrinterAverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) {
    throw EInternalError("The Printer's Average Char Width is not available");
  }
  return FPrinter.AverageWidth;
}

int TLinesBuffer::ActualCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Actual Char Width not available");
  return FLayout.AverageWidth;
}

int TLinesBuffer::CharWidth(char Ch) {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) return 1;
  return std::max(1, static_cast<int>(FDisplay.Widths[static_cast<Byte>(Ch)]));
}

// ---------------------------------------------------------------------------------------------
// The scanner

bool TLinesBuffer::ScanLine(const char* Block, Longint& Index, Longint LastIndex, Longint MaxWidth,
                            bool WordWrap, TScanState& State, const Word* Widths, int DefaultTab, int TabCount,
                            const int* TabStops) {
  const auto* bytes = reinterpret_cast<const Byte*>(Block);
  const Longint limit = MaxWidth != 0 ? MaxWidth : std::numeric_limits<Longint>::max();
  Longint width = State.Width;
  Longint count = State.CharCount;
  int tabIndex = State.TabIndex;
  State.NoBreak = false;
  State.HaveBreak = false;
  const auto finish = [&](Longint Next, bool Result) {
    Index = Next;
    State.Width = width;
    State.CharCount = count;
    State.TabIndex = tabIndex;
    return Result;
  };
  for (Longint i = Index; i <= LastIndex; ++i) {
    const Byte c = bytes[i];
    Longint charWidth;
    switch (kByteClass[c]) {
      case bcPlain:
        charWidth = Widths[c];
        break;
      case bcLF:
        return finish(i + 1, true);
      case bcFormFeed:
        // A form feed stands on a line of its own: it ends the line before it, or forms a line.
        return finish(count == 0 ? i + 1 : i, true);
      case bcCR:
        if (i < LastIndex && bytes[i + 1] == kLF) return finish(i + 2, true);
        charWidth = Widths[c];
        break;
      case bcBreak:
        width += Widths[c];
        ++count;
        State.HaveBreak = true;
        State.BreakIndex = i + 1;
        State.BreakCount = count;
        State.BreakWidth = width;
        // Under word wrap a space or hyphen may stand beyond the limit: the line breaks after it.
        if (WordWrap || width <= limit) continue;
        charWidth = Widths[c];
        width -= charWidth;
        --count;
        return finish(i, true);
      default: {  // bcTab
        Longint target = -1;
        while (tabIndex < TabCount && width < kCustomTabLimit) {
          const int stop = TabStops[tabIndex++];
          if (stop > width) {
            target = stop;
            break;
          }
        }
        if (target < 0) target = (width / DefaultTab + 1) * DefaultTab;
        charWidth = target - width;
        break;
      }
    }
    width += charWidth;
    ++count;
    if (width > limit) {
      width -= charWidth;
      --count;
      if (WordWrap && State.HaveBreak) {
        width = State.BreakWidth;
        count = State.BreakCount;
        return finish(State.BreakIndex, true);
      }
      State.NoBreak = WordWrap;
      return finish(i, true);
    }
  }
  return finish(LastIndex + 1, false);
}

Longint TLinesBuffer::ScanText(Longint Pos, Longint EndPos, Longint Limit, bool WordWrap,
                               const TDeviceMetrics& Metrics, TScanState& State, bool& Ended) {
  const int tabCount = EffectiveTabCount();
  const auto scan = [&](const char* Block, Longint& Index, Longint Last) {
    return ScanLine(Block, Index, Last, Limit, WordWrap, State, Metrics.Widths.data(), Metrics.DefaultTab,
                    tabCount, Metrics.TabPixels.data());
  };
  // The last break opportunity of the blocks already passed, as a text position.
  bool haveBreak = false;
  Longint breakPos = 0;
  Longint breakCount = 0;
  Longint breakWidth = 0;
  const auto lineEnd = [&](Longint Next) {
    Ended = true;
    if (State.NoBreak && haveBreak) {
      State.CharCount = breakCount;
      State.Width = breakWidth;
      return breakPos;
    }
    return Next;
  };
  while (Pos < EndPos) {
    const char* p = GetCharPtr(Pos);
    const char* first = FBlockFirst;
    Longint index = p - first;
    const Longint blockPos = Pos - index;
    Longint last = std::min<Longint>(FBlockLast - first, EndPos - 1 - blockPos);
    // A CR ending the block may pair with an LF in the next one: it is looked at on its own below.
    const bool crAtBorder = first[last] == kCR && blockPos + last + 1 < EndPos;
    if (crAtBorder) --last;
    if (index <= last) {
      if (scan(first, index, last)) return lineEnd(blockPos + index);
      if (State.HaveBreak) {
        haveBreak = true;
        breakPos = blockPos + State.BreakIndex;
        breakCount = State.BreakCount;
        breakWidth = State.BreakWidth;
      }
    }
    Pos = blockPos + last + 1;
    if (!crAtBorder) continue;
    // Pos is that CR; reading its successor may move the window, the block is done with.
    if (ByteAt(Pos + 1) == kLF) {
      Ended = true;
      return Pos + 2;
    }
    const char cr = kCR;
    Longint crIndex = 0;
    if (scan(&cr, crIndex, 0)) return lineEnd(Pos + crIndex);
    ++Pos;
  }
  Ended = false;
  return EndPos;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

bool TLinesBuffer::NextLine(Longint& Pos, Longint& Width, Longint& Count) {
  Count = 0;
  Width = 0;
  Pos = std::max<Longint>(0, Pos);
  if (Pos >= FSize) return false;
  RequireFontInfo(fiAll);
  const Longint start = Pos;
  TScanState state;
  bool ended = false;
  Pos = ScanText(start, FSize, MaxWidth, true, FLayout, state, ended);
  if (Pos == start) {
    // Not even the first character fits: it takes the line on its own, so layout always advances.
    const char c = static_cast<char>(ByteAt(start));
    Longint index = 0;
    state = TScanState();
    ScanLine(&c, index, 0, 0, false, state, FLayout.Widths.data(), FLayout.DefaultTab, EffectiveTabCount(),
             FLayout.TabPixels.data());
    Pos = start + 1;
    ended = Pos < FSize;  // at the text end it is the last line, which has no line end
  }
  Count = state.CharCount;
  Width = state.Width;
  // The line was measured in layout units; views want display pixels.
  if (FDisplay.AverageWidth != FLayout.AverageWidth) Width = TextWidth(start, start + Count);
  return ended;
}

bool TLinesBuffer::AdvanceToWidth(Longint& Pos, Longint MaxWidth, Longint& Width) {
  RequireFontInfo(fiAll);
  Width = 0;
  if (MaxWidth == 0) return true;
  if (Pos < 0 || Pos > FSize) return false;
  TScanState state;
  bool ended = false;
  ScanText(Pos, FSize, MaxWidth, false, FDisplay, state, ended);
  Pos += state.CharCount;
  Width = state.Width;
  return ended;
}

Longint TLinesBuffer::TextWidth(Longint StartPos, Longint EndPos) {
  RequireFontInfo(fiAll);
  StartPos = std::max<Longint>(0, StartPos);
  EndPos = std::min(EndPos, FSize);
  if (StartPos >= EndPos) return 0;
  TScanState state;
  bool ended = false;
  ScanText(StartPos, EndPos, kMaxRun, false, FDisplay, state, ended);
  return state.Width;
}

void TLinesBuffer::DrawText(int X, int Y, Longint Pos, Longint Count) {
  RequireFontInfo(fiAll);
  const bool toPrinter = FOutputDevice == odPrinter && Printer() != nullptr;
  TCanvas& canvas = toPrinter ? Printer()->Canvas() : *FCanvas;
  const TDeviceMetrics& metrics = toPrinter ? FPrinter : FDisplay;
  const int tabCount = EffectiveTabCount();
  if (Pos < 0) {
    Count += Pos;
    Pos = 0;
  }
  Count = std::min(Count, FSize - Pos);
  std::vector<char> joined;
  while (Count > 0) {
    const char* text = GetCharPtr(Pos);
    Longint n = std::min(Count, kMaxRun);
    // A run crossing blocks is drawn in one piece, so its tabs stay relative to the same X.
    if (n > FBlockLast - text + 1) {
      joined.resize(static_cast<size_t>(n));
      n = ReadText(joined.data(), Pos, n);
      if (n <= 0) break;
      text = joined.data();
    }
    X += canvas.TabbedTextOut(X, Y, text, static_cast<int>(n), metrics.TabPixels.data(), tabCount,
                              metrics.DefaultTab);
    Count -= n;
    Pos += n;
  }
  if (!toPrinter) FCanvas->ReleaseHandle();
}

void TLinesBuffer::FindLineStart(Longint& Pos) {
  if (Pos <= 0) return;
  RequireFontInfo(fiCanvas | fiWidths);
  // The line that holds the character before Pos starts after the nearest LF before that character.
  // When that character ends a line (an LF, or the LF or form feed of a break), this is the line
  // before; an empty line before counts as a line of its own.
  Longint p = std::min(Pos, FSize) - 2;
  while (p >= 0) {
    const char* at = GetCharPtr(p);
    const Longint index = at - FBlockFirst;
    const Longint blockPos = p - index;
    const void* lf = memrchr(FBlockFirst, kLF, static_cast<size_t>(index + 1));
    if (lf != nullptr) {
      Pos = blockPos + (static_cast<const char*>(lf) - FBlockFirst) + 1;
      return;
    }
    p = blockPos - 1;
  }
  Pos = 0;
}

// ---------------------------------------------------------------------------------------------
// Search

bool TLinesBuffer::SearchStatus(Longint Done) {
  bool cancelled = false;
  if (OnSearchStatus) OnSearchStatus(*this, Done, cancelled);
  return cancelled;
}

bool TLinesBuffer::IsWholeWordAt(Longint Pos, Longint Length) {
  if (Pos > 0 && kWordChar[ByteAt(Pos - 1)]) return false;
  return Pos + Length >= FSize || !kWordChar[ByteAt(Pos + Length)];
}

bool TLinesBuffer::Search(Longint& Pos, const std::string& Pattern, TFindOptions Options) {
  if (Pattern.empty() || FSize == 0) return false;
  Pos = std::max<Longint>(0, std::min(Pos, FSize - 1));
  const bool matchCase = (Options & frMatchCase) != 0;
  const bool wholeWord = (Options & frWholeWord) != 0;
  if ((Options & frDown) != 0) return SearchForward(Pos, Pattern, matchCase, wholeWord);
  return SearchBackward(Pos, Pattern, matchCase, wholeWord);
}

bool TLinesBuffer::SearchForward(Longint& Pos, const std::string& Pattern, bool MatchCase, bool WholeWord) {
  const TPatternMatcher matcher(Pattern, MatchCase);
  const Longint length = matcher.Length();
  char junction[kJunctionSize];
  Longint from = Pos;  // occurrences must start here or later
  while (from + length <= FSize) {
    const char* p = GetCharPtr(from);
    const Longint blockPos = from - (p - FBlockFirst);
    const Longint blockEnd = blockPos + (FBlockLast - FBlockFirst + 1);
    const Longint hit = matcher.FindFirst(p, blockEnd - from);
    if (hit >= 0) {
      const Longint at = from + hit;
      if (!WholeWord || IsWholeWordAt(at, length)) {
        Pos = at;
        return true;
      }
      from = at + 1;
      continue;
    }
    // Occurrences that begin in this block and end in the next one.
    if (blockEnd < FSize && length > 1) {
      const Longint start = std::max(from, blockEnd - (length - 1));
      const Longint count = ReadText(junction, start, std::min(FSize, blockEnd + length - 1) - start);
      for (Longint offset = 0;;) {
        const Longint found = matcher.FindFirst(junction + offset, count - offset);
        if (found < 0 || start + offset + found >= blockEnd) break;
        const Longint at = start + offset + found;
        if (!WholeWord || IsWholeWordAt(at, length)) {
          Pos = at;
          return true;
        }
        offset += found + 1;
      }
    }
    if (SearchStatus(blockEnd - 1)) {
      Pos = blockEnd;
      return false;
    }
    from = blockEnd;
  }
  Pos = FSize;
  return false;
}

bool TLinesBuffer::SearchBackward(Longint& Pos, const std::string& Pattern, bool MatchCase, bool WholeWord) {
  const TPatternMatcher matcher(Pattern, MatchCase);
  const Longint length = matcher.Length();
  char junction[kJunctionSize];
  Longint end = Pos + 1;  // occurrences must end before this position
  while (end - length >= 0) {
    const char* p = GetCharPtr(end - 1);
    const Longint blockPos = end - 1 - (p - FBlockFirst);
    const Longint hit = matcher.FindLast(FBlockFirst, end - blockPos);
    if (hit >= 0) {
      const Longint at = blockPos + hit;
      if (!WholeWord || IsWholeWordAt(at, length)) {
        Pos = at;
        return true;
      }
      end = at + length - 1;
      continue;
    }
    // Occurrences that begin in the block before and end in this one.
    if (blockPos > 0 && length > 1) {
      const Longint start = std::max<Longint>(0, blockPos - (length - 1));
      Longint count = ReadText(junction, start, std::min(end, blockPos + length - 1) - start);
      while (true) {
        const Longint found = matcher.FindLast(junction, count);
        if (found < 0) break;
        const Longint at = start + found;
        if (at < blockPos && (!WholeWord || IsWholeWordAt(at, length))) {
          Pos = at;
          return true;
        }
        count = found + length - 1;
      }
    }
    if (SearchStatus(blockPos)) {
      Pos = blockPos;
      return false;
    }
    end = blockPos;
  }
  Pos = 0;
  return false;
}
