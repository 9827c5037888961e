// TMailEditor::JoinFlowedLines: format=flowed text (RFC 3676) shown as the paragraphs it holds.
#include <string>

#include "editor/edit_scopes.h"
#include "editor/mail_editor.h"
#include "editor/text_line_reader.h"

namespace {

// A flowed line read: its quote depth (the '>' it begins with) and where its text begins, past the
// marks and the stuffed blank after them (none on an unquoted line that does not begin with one).
struct TFlowedLine {
  std::size_t Depth = 0;
  std::size_t TextStart = 0;
};

TFlowedLine ReadFlowedLine(const std::string& Text) {
  TFlowedLine line;
  while (line.Depth < Text.size() && Text[line.Depth] == '>') ++line.Depth;
  line.TextStart = line.Depth < Text.size() && Text[line.Depth] == ' ' ? line.Depth + 1 : line.Depth;
  return line;
}

// A flowed line ends with a blank before its break; the signature separator does not flow.
bool Flows(const TTextLine& Line, const TFlowedLine& Read) {
  if (Line.Break.empty() || Line.PageBreak() || Line.Text.empty() || Line.Text.back() != ' ') return false;
  return Line.Text.compare(Read.TextStart, std::string::npos, "-- ") != 0;
}

}  // namespace

void TMailEditor::JoinFlowedLines() {
  TEditStream* store = EditStore();
  if (store == nullptr || store->ReadOnly) return;
  const bool modified = store->Modified();
  TRunReplacer runs(*store);
  {
    TUndoStepScope step(FLinkUndo, *store);
    TTextLineReader reader(*store, 0);
    Longint shiftSeen = 0;
    auto old = [&](Longint Pos) { return Pos - shiftSeen; };
    TTextLine line;
    TTextLine next;
    while (reader.Peek(line)) {
      reader.Consume();
      TFlowedLine read = ReadFlowedLine(line.Text);
      // An unquoted line's stuffed blank goes; a quote keeps it as the blank of its prefix.
      if (read.Depth == 0 && read.TextStart == 1) runs.Replace(old(line.Start), 1, std::string_view());
      while (Flows(line, read) && reader.Peek(next)) {
        const TFlowedLine following = ReadFlowedLine(next.Text);
        if (following.Depth != read.Depth) break;
        reader.Consume();
        // The break and the next line's marks and stuffed blank give way: one paragraph line.
        const Longint end = old(line.Start) + static_cast<Longint>(line.Text.size());
        runs.Replace(end, old(next.Start) + static_cast<Longint>(following.TextStart) - end, std::string_view());
        line = next;
        read = following;
      }
      reader.Shift(runs.FlushedShift() - shiftSeen);
      shiftSeen = runs.FlushedShift();
    }
    runs.Finish();
  }
  // The text on disk is what it was: nothing to save, nothing to undo.
  const int levels = store->MaxUndoLevels();
  store->SetMaxUndoLevels(0);
  store->SetMaxUndoLevels(levels);
  store->SetModified(modified);
  ResyncAfterBulkChange(0);
  MoveCaretToOffset(0, false);
}
