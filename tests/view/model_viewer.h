#pragma once
// A lines viewer over a plain list of lines, for tests of what TLinesViewer does itself. Every
// character is one average width wide (8 pixels with a 12-point font on the test screen); text offsets
// count each line plus one byte for its line break. Paint requests are recorded and each line is drawn
// as its text at the row's window position.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "view/lines_viewer.h"

class TModelViewer : public TLinesViewer {
 public:
  struct TPaintCall {
    int Y;
    Longint FirstLine;
    Longint Count;
  };

  TModelViewer() {
    Font().SetSize(12);
    FLines.push_back("");
  }

  // Replaces the text; the caret goes to the start.
  void SetLines(std::vector<std::string> Lines) {
    FLines = Lines.empty() ? std::vector<std::string>{""} : std::move(Lines);
    SetLastLine(static_cast<Longint>(FLines.size()) - 1);
    SetState(stEmpty, GetTextSize() == 0);
    HorzScrollBar().SetLimit(MaxLineWidth() + FLeftMargin + FCharWidth);
    SetCaretLine(0);
    SetCaretColumn(0);
  }
  const std::vector<std::string>& Lines() const { return FLines; }

  std::vector<TPaintCall> PaintCalls;
  std::vector<std::string> Typed;     // characters that reached the character path
  std::vector<std::string> Commands;  // commands of the editor's key indices that ran
  int CopyCount = 0;

  // Access to the protected state for assertions.
  bool PaintEnabled() const { return FPaintEnabled; }
  Longint WantedCol() const { return FWantedCol; }
  void SetSel(TTextPos Start, TTextPos End, TSelModes Mode) { SetSelection(Start, End, Mode); }

  // TLinesViewer
  void GetLineInfo(Longint Line, Longint& Width, Longint& Length, Longint& Page, Longint& HardBreaksBefore,
                   Longint& SectionStartLine) override {
    Length = static_cast<Longint>(LineAt(Line).size());
    Width = Length * FCharWidth;
    Page = 1;
    HardBreaksBefore = 0;
    SectionStartLine = 0;
  }
  Longint ColumnToX(Longint Col) override { return Col * FCharWidth; }
  void XToColumn(Longint& X, Longint& Col) override {
    const Longint length = static_cast<Longint>(LineAt(FCaretLine).size());
    if (X > length * FCharWidth) {
      Col = length;
      return;
    }
    Col = (X + FCharWidth / 2) / FCharWidth;
    X = Col * FCharWidth;
  }
  Longint GetTextSize() override {
    Longint size = 0;
    for (const std::string& line : FLines) size += static_cast<Longint>(line.size()) + 1;
    return size - 1;
  }
  Longint PosToOffset(TTextPos Pos) override {
    Longint offset = 0;
    for (Longint l = 0; l < Pos.Line && l < static_cast<Longint>(FLines.size()); ++l) {
      offset += static_cast<Longint>(FLines[static_cast<size_t>(l)].size()) + 1;
    }
    return offset + std::min<Longint>(Pos.Col, static_cast<Longint>(LineAt(Pos.Line).size()));
  }
  Longint GetCaretOffset() override {
    return PosToOffset(TTextPos{0, FCaretLine}) + FCaretCol;
  }
  void RelocateCaret(Longint Offset) override {
    const Longint row = FCaretLine - FTopLine;
    Longint line = 0;
    while (line + 1 < static_cast<Longint>(FLines.size()) &&
           Offset > static_cast<Longint>(FLines[static_cast<size_t>(line)].size())) {
      Offset -= static_cast<Longint>(FLines[static_cast<size_t>(line)].size()) + 1;
      ++line;
    }
    SetCaretLine(line);
    SetCaretColumn(std::clamp<Longint>(Offset, 0, static_cast<Longint>(LineAt(line).size())));
    SetTopLine(FCaretLine - row);
  }
  void PaintLines(int Y, Longint FirstLine, Longint Count) override {
    PaintCalls.push_back({Y, FirstLine, Count});
    for (Longint i = 0; i < Count; ++i) {
      const std::string& text = LineAt(FirstLine + i);
      Canvas().TextOut(static_cast<int>(FLeftMargin - FLeftPixel), Y + static_cast<int>(i) * FLineHeight,
                       text.data(), static_cast<int>(text.size()));
    }
  }
  // Words are runs of letters and digits within a line.
  void WordStart(TTextPos& Result, TTextPos Pos) override {
    const std::string& text = LineAt(Pos.Line);
    Longint col = std::clamp<Longint>(Pos.Col, 0, static_cast<Longint>(text.size()));
    while (col > 0 && !IsWordChar(text, col - 1)) --col;
    while (col > 0 && IsWordChar(text, col - 1)) --col;
    Result = TTextPos{col, Pos.Line};
  }
  void NextWordStart(TTextPos& Result, TTextPos Pos) override {
    const std::string& text = LineAt(Pos.Line);
    Longint col = std::clamp<Longint>(Pos.Col, 0, static_cast<Longint>(text.size()));
    while (col < static_cast<Longint>(text.size()) && IsWordChar(text, col)) ++col;
    while (col < static_cast<Longint>(text.size()) && text[static_cast<size_t>(col)] == ' ') ++col;
    Result = TTextPos{col, Pos.Line};
  }
  void WordEnd(TTextPos& Result, TTextPos Pos) override {
    const std::string& text = LineAt(Pos.Line);
    Longint col = std::clamp<Longint>(Pos.Col, 0, static_cast<Longint>(text.size()));
    while (col < static_cast<Longint>(text.size()) && IsWordChar(text, col)) ++col;
    Result = TTextPos{col, Pos.Line};
  }
  void CopyToClipboard() override { ++CopyCount; }
  // The margin cursors; the right margin line is draggable only when a test says so (the text viewer
  // allows it in screen-width wrapping).
  bool RightMarginDraggable = false;
  void UpdateMouseCursor(int X, int) override { UpdateMarginCursor(X, RightMarginDraggable); }
  // The editor's indices 19 (new line) and 29 (undo) get recording commands; others stay undefined.
  TKeyHandler GetKeyHandler(int Index) override {
    if (Index == kiNewLine) return [this] { Commands.push_back("NewLine"); };
    if (Index == kiUndo) return [this] { Commands.push_back("Undo"); };
    return TLinesViewer::GetKeyHandler(Index);
  }

 protected:
  void KeyPress(char& Key) override {
    TLinesViewer::KeyPress(Key);
    Typed.push_back(std::string(1, Key));
  }

 private:
  static bool IsWordChar(const std::string& Text, Longint Col) {
    return std::isalnum(static_cast<unsigned char>(Text[static_cast<size_t>(Col)])) != 0;
  }
  const std::string& LineAt(Longint Line) const {
    static const std::string empty;
    if (Line < 0 || Line >= static_cast<Longint>(FLines.size())) return empty;
    return FLines[static_cast<size_t>(Line)];
  }
  Longint MaxLineWidth() const {
    Longint width = 0;
    for (const std::string& line : FLines) width = std::max(width, static_cast<Longint>(line.size()) * FCharWidth);
    return width;
  }

  std::vector<std::string> FLines;
};
