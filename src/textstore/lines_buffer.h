#pragma once
// Line layout on top of the abstract store: character widths and tab stops of the display and the
// printer, one scanner that measures bytes and finds line ends and break opportunities, and on that:
// laying out a line with word wrap (NextLine), advancing by a pixel width, measuring and drawing a
// range, finding a line's start, and pattern search.
//
// Lines end at LF, at CR LF, and at a form feed, which always stands on a line of its own. Widths are
// device pixels. The display is the canvas the view attaches; the printer is the program's printer
// (Printer(); without one the display's metrics serve for both). Mode chooses whose metrics break
// lines, OutputDevice where DrawText draws. Without an attached canvas every measuring operation
// raises EFontInfoError "Unable to access Font Information when required".
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/text_encoding.h"
#include "textstore/code_point_widths.h"
#include "textstore/text_buffer.h"
#include "textstore/utf8_words.h"

class TTextSnapshot;

enum TlbModes { lbDisplay, lbPrinter };
enum TOutputDevice { odDisplay, odPrinter };

// Options of a search, as the find and replace dialogs hand them over (a bit set). The store's Search
// reads frDown, frMatchCase and frWholeWord; the others belong to the dialogs and the editor.
using TFindOptions = unsigned;
enum TFindOption : unsigned {
  frDown = 0x0001,  // forwards; without it, backwards
  frFindNext = 0x0002,
  frHideMatchCase = 0x0004,
  frHideWholeWord = 0x0008,
  frHideUpDown = 0x0010,
  frMatchCase = 0x0020,  // letters must match in case
  frDisableMatchCase = 0x0040,
  frDisableUpDown = 0x0080,
  frDisableWholeWord = 0x0100,
  frReplace = 0x0200,
  frReplaceAll = 0x0400,
  frWholeWord = 0x0800,  // only occurrences between non-word characters
  frShowHelp = 0x1000,
};

// Progress and cancel of Search: Done is the position reached; set Cancelled to stop.
using TSearchStatus = std::function<void(TTextBuffer& Sender, Longint Done, bool& Cancelled)>;


// The state ScanLine carries while it measures one line, possibly over several blocks.
struct TScanState {
  Longint CharCount = 0;  // characters of the line so far (line ends not counted)
  Longint Width = 0;      // their width in pixels
  int TabIndex = 0;       // first custom tab stop not yet passed
  bool NoBreak = false;   // word wrap had to cut a word: no space or hyphen was seen in this block
  // The last break opportunity (after a space or hyphen) seen in the block just scanned.
  bool HaveBreak = false;
  Longint BreakIndex = 0;  // block index just after the break character
  Longint BreakCount = 0;
  Longint BreakWidth = 0;
  // The emoji sequence the last character of the range continues (see JoinedWidth); it applies to the
  // next range only when that starts right after this one.
  TEmojiJoin Emoji = ejNone;
  // The range ended just after a break opportunity: the next one, when it starts right there, begins
  // with it in its break memory.
  bool BreakAtStart = false;
};

class TSearchMatcher;

class TLinesBuffer : public TTextBuffer {
 public:
  static constexpr int MaxTabStops = 16;
  // Validity flags of the caches (UpdateFontInfo's Needed).
  enum : unsigned { fiCanvas = 1, fiWidths = 2, fiTabs = 4, fiAll = 7 };

  TLinesBuffer();
  ~TLinesBuffer() override;

  TSearchStatus OnSearchStatus;
  // Line width for word wrap in layout pixels; 0 = no wrapping.
  Longint MaxWidth = 0;
  // Number of tab stops in use, 0 .. MaxTabStops (values outside are clipped when used).
  int TabCount = 0;

  // The canvas whose font and device measure the display text; nullptr detaches. The store follows
  // changes of the canvas's font (any change forces new widths and tabs). The canvas must stay alive
  // while the store measures with it and when another canvas (or nullptr) is set. The store's
  // destructor never touches it, so store and canvas may be destroyed in either order: the handler the
  // store leaves on the font then only passes changes on to the font's earlier handler (and the next
  // store attached to that canvas takes it out again).
  TCanvas* GetCanvas() const { return FCanvas; }
  void SetCanvas(TCanvas* ACanvas);
  TlbModes GetMode() const { return FMode; }
  void SetMode(TlbModes Value);
  TOutputDevice GetOutputDevice() const { return FOutputDevice; }
  void SetOutputDevice(TOutputDevice Value);

  // Tab stops in inches from the line start. GetTabStop needs Index < TabCount, SetTabStop
  // Index < MaxTabStops; otherwise ERangeError "Invalid access to tab stop array - index greater than
  // MaxTabStops". Setting a stop makes the tab pixels be recomputed.
  double GetTabStop(int Index) const;
  void SetTabStop(int Index, double Value);
  // Takes Like's canvas, mode, MaxWidth, TabCount, tab stops and encoding, so that this store breaks lines as
  // Like does (a scratch store that lays out text for Like). Like's canvas must outlive the use.
  void TakeLayoutOf(const TLinesBuffer& Like);
  // As TakeLayoutOf, but with copies of Like's width and tab tables instead of its canvas: this store
  // then measures exactly as Like does without ever touching a canvas or the printer (a store that a
  // worker thread lays out). Like's font information must be valid (UpdateFontInfo(fiAll)); a later
  // change of Like's font or tabs does not reach the copy.
  void TakeMetricsOf(const TLinesBuffer& Like);
  // Whether this store breaks lines exactly as Other does: the same mode, output device, width, tab
  // stops, encoding and width and tab tables (both with valid font information); the code point widths,
  // which only a UTF-8 text uses, compare as TCodePointWidths::SameAs does.
  bool MeasuresAs(const TLinesBuffer& Other) const;
  // Where the text's bytes lie, for layout on other threads (text_snapshot.h); nullptr when this store
  // cannot say (a text not read from a file).
  virtual std::shared_ptr<const TTextSnapshot> Snapshot() { return nullptr; }

  // Average character widths in pixels of the display, the printer and the layout (line breaking)
  // metrics; EInternalError when font information is not available.
  int AverageCharWidth();
  int PrinterAverageCharWidth();
  int ActualCharWidth();
  // Display width of Ch, at least 1; 1 when font information is not available.
  int CharWidth(char Ch);

  // Makes the requested information valid (fiCanvas | fiWidths | fiTabs); False when it cannot.
  bool UpdateFontInfo(unsigned Needed);

  // Lays out the display line starting at Pos with word wrap at MaxWidth. On return Pos is the start
  // of the next line, Count the characters of this line without its line end (a wrapped line keeps
  // its final spaces or hyphen), Width its display width. A line takes at least one character even
  // when not even that fits MaxWidth. The result is False when the text ends without a line end (the
  // last line; Count and Width still valid) and when Pos >= Size().
  bool NextLine(Longint& Pos, Longint& Width, Longint& Count);
  // Advances Pos over the characters that fit in MaxWidth display pixels, stopping at a line end (Pos
  // stays on the LF or on the CR of CR LF) or at the first character that would pass MaxWidth. Width
  // is the width passed. MaxWidth 0 leaves Pos. The result is False when the text ended first.
  bool AdvanceToWidth(Longint& Pos, Longint MaxWidth, Longint& Width);
  // Display width of StartPos .. EndPos - 1, stopping at a line end and at 32767 pixels.
  Longint TextWidth(Longint StartPos, Longint EndPos);
  // Draws Count bytes from Pos at (X, Y) on the output device, tabs expanded from X to that device's
  // tab stops and then to multiples of its default tab.
  void DrawText(int X, int Y, Longint Pos, Longint Count);
  // Draws the UTF-8 run Text[0 .. Count - 1] (no tabs or line ends) at (X, Y), each character where
  // the scanner measures it with Widths (ASCII) and CodePoints; the result is its width. Emoji: the
  // state of the emoji sequence the run continues (see JoinedWidth), ejNone at a caret stop.
  static int DrawCharacters(TCanvas& Canvas, int X, int Y, const char* Text, int Count, const Word* Widths,
                            const TCodePointWidths& CodePoints, TEmojiJoin Emoji = ejNone);
  // The display's widths of non-ASCII characters when the text is UTF-8 (nullptr for Windows-1252 or
  // without font information), for measuring as the store does.
  std::shared_ptr<const TCodePointWidths> DisplayCodePoints();
  // True when laying this text out may ask the canvas for widths (a UTF-8 text in a proportional
  // font, whose pages of code points are measured when first met): only the main thread may do that.
  bool LayoutAsksCanvas() const {
    return GetEncoding() == teUtf8 && FLayout.CodePoints != nullptr && FLayout.CodePoints->Cell() == 0;
  }
  // The start of the text line that holds the character before Pos: for a Pos just after a line
  // break, the start of the previous text line (an empty one included); for any other Pos, the start
  // of its own line. Line starts are 0 and positions after an LF. Pos <= 0 stays.
  void FindLineStart(Longint& Pos);
  // Searches Pattern from Pos: forwards (frDown) for the first occurrence starting at or after Pos,
  // backwards for the last one ending at or before Pos. Found: True, Pos at the occurrence's first
  // byte. Not found or cancelled through OnSearchStatus: False, Pos where the search stopped. A Pos
  // at or after the text's end finds nothing forwards (one beyond it backwards is the end), a Pos
  // below 0 nothing backwards (forwards it is 0), so going on from a match at either end ends. An
  // empty pattern is never found; patterns of any length are searched (the dialogs give up to 255).
  // Without frMatchCase, Windows-1252 texts fold A-Z and a-z only; UTF-8 texts fold every letter by
  // its simple case folding (a pattern that is not valid UTF-8 is folded as in Windows-1252). Whole
  // words (frWholeWord) have no word character right before or after them (utf8_words.h).
  bool Search(Longint& Pos, const std::string& Pattern, TFindOptions Options);
  // The same, with the occurrence's length in bytes in Length: a UTF-8 occurrence without letter case
  // may be longer or shorter than Pattern (a search for "ẞ" finds "ß", a byte shorter). 0 when not found.
  bool Search(Longint& Pos, Longint& Length, const std::string& Pattern, TFindOptions Options);

  // Calls OnSearchStatus(*this, Done, Cancelled) when assigned; the result is Cancelled.
  virtual bool SearchStatus(Longint Done);

  // The scanner: measures Block[Index .. LastIndex] into State, stopping at a line end or where the
  // width passes MaxWidth (0 = no limit). With WordWrap a line that becomes too wide ends after the
  // last space or hyphen seen in this block (they may stand beyond MaxWidth), else State.NoBreak is
  // set and Index stays at the character that did not fit. On a line end Index is the start of the
  // next line; the result is True. When the range is exhausted first Index is LastIndex + 1 and the
  // result is False; a CR as the range's last byte then counts as an ordinary character. TabStops
  // must hold TabCount entries (pixels from the line start); DefaultTab >= 1. UniformWidth, when not
  // 0, promises that every printable byte (32..126, 160..255) is that wide in Widths, so runs of them
  // are measured by counting. CodePoints, when given, makes the block UTF-8: a well-formed sequence is
  // one character of CodePoints' width (a zero-width one never passes the limit and a break before it
  // moves past it, so it stays with its base), every other byte one character of the invalid mark's
  // width; Widths then only serve ASCII. A sequence cut by LastIndex counts as invalid bytes: callers
  // that have more text hold it back for the next block (see Utf8CutTail).
  static bool ScanLine(const char* Block, Longint& Index, Longint LastIndex, Longint MaxWidth, bool WordWrap,
                       TScanState& State, const Word* Widths, int DefaultTab, int TabCount,
                       const int* TabStops, int UniformWidth = 0, const TCodePointWidths* CodePoints = nullptr);

 protected:
  // Makes the width and tab caches be rebuilt on next use (a new text may be measured on another
  // device).
  void InvalidateFontInfo() { FValid &= ~unsigned{fiWidths | fiTabs}; }

 private:
  struct TDeviceMetrics {
    TCharWidths Widths{};
    int AverageWidth = 1;
    std::array<int, MaxTabStops> TabPixels{};
    int DefaultTab = 8;
    int UniformWidth = 0;  // see ScanLine
    std::uint64_t UniformReciprocal = 0;  // for dividing by UniformWidth (layout metrics only)
    // Widths of non-ASCII characters, for UTF-8 texts (shared by the layout metrics with their source).
    std::shared_ptr<const TCodePointWidths> CodePoints;
    // What ScanLine measures a text of Encoding with: the code point widths for UTF-8, else none.
    const TCodePointWidths* For(TTextEncoding Encoding) const {
      return Encoding == teUtf8 ? CodePoints.get() : nullptr;
    }
  };

  void RequireFontInfo(unsigned Needed);
  // NextLine's fast path for a fixed-pitch font: lays out the line that starts Bytes[0 .. Avail - 1]
  // when it ends there and holds nothing unusual. The result is where the next line starts (relative
  // to Bytes); 0 leaves the line to ScanNextLine.
  Longint LayOutUniform(const Byte* Bytes, Longint Avail, Longint& Width, Longint& Count);
  // NextLine for what its fast path leaves (Pos in the text, font info valid): a line copied out of
  // two blocks, else the scanner. Out of line, which keeps NextLine small.
  [[gnu::noinline]] bool ScanNextLine(Longint& Pos, Longint& Width, Longint& Count);
  static constexpr Longint kCopiedLine = 256;
  // Lines are measured in layout units, which differ from the display's when a printer lays them out:
  // Width, of the Count bytes from Start, becomes display pixels.
  void ToDisplayWidth(Longint Start, Longint Count, Longint& Width);
  bool PrinterUsed() const;
  int EffectiveTabCount() const;
  bool ReadWidths(TCanvas& Display, TCanvas* PrinterCanvas);
  void ReadTabs(TCanvas& Display, TCanvas* PrinterCanvas);
  void FontChanged();
  void DetachCanvas();
  // Runs ScanLine over the text from Pos to EndPos block by block, so that the outcome never depends on
  // where blocks begin and end (CR LF pairs and break opportunities across borders included). The
  // result is where the next line starts, or EndPos when the range ran out (Ended False).
  Longint ScanText(Longint Pos, Longint EndPos, Longint Limit, bool WordWrap, const TDeviceMetrics& Metrics,
                   TScanState& State, bool& Ended);

  bool SearchForward(Longint& Pos, Longint& Length, const TSearchMatcher& Matcher, bool WholeWord);
  bool SearchBackward(Longint& Pos, Longint& Length, const TSearchMatcher& Matcher, bool WholeWord);
  bool IsWholeWordAt(Longint Pos, Longint Length);
  // An occurrence at At of MatchLength bytes counts (whole words: when it is one): Pos and Length
  // take it, and the result is true.
  bool TakeMatch(Longint At, Longint MatchLength, bool WholeWord, Longint& Pos, Longint& Length);
  // The matcher for Pattern: the last search's when nothing it depends on changed (replace-all
  // searches once per match).
  const TSearchMatcher& MatcherFor(const std::string& Pattern, bool MatchCase);

  TCanvas* FCanvas = nullptr;
  std::function<void(TFont&)> FPreviousFontHandler;
  // What a change of the canvas's font does to this store; the font's handler holds it weakly.
  std::shared_ptr<std::function<void()>> FFontChanged;
  TlbModes FMode = lbDisplay;
  TOutputDevice FOutputDevice = odDisplay;
  std::array<double, MaxTabStops> FTabStops{};
  TDeviceMetrics FDisplay;
  TDeviceMetrics FPrinter;
  TDeviceMetrics FLayout;
  unsigned FValid = 0;
  std::unique_ptr<TSearchMatcher> FMatcher;
  std::string FMatcherPattern;
  bool FMatcherCase = false;
  TTextEncoding FMatcherEncoding = teWindows1252;
};
