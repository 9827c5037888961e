/*
 * Edits a list of tab stops held as formatted measure texts, filled from the editor and written
 * back by Apply. Insertion keeps the list ascending by value, and a stop's place in the list
 * becomes its index in the editor. Set, Clear and ClearAll raise a flag that Fill lowers, while OK
 * takes in a last typed text without touching it.
 */
#include "appcore/tab_stops_dialog.h"

#include <algorithm>

#include "appcore/measure.h"
#include "platform/message_dialog.h"
#include "textstore/lines_buffer.h"

const char* const TooManyTabStopsMessage = "At most 16 tab stops";

namespace {

// The listed texts are FormatMeasure texts, which always parse.
double ValueOf(const std::string& Text) {
  double inches = 0;
  ParseMeasure(Text, inches);
  return inches;
}

}  // namespace

// By position on the line, so that the editor's stops ascend: in text order a stop at 10 inches came
// before one at 2 inches and took the first tab of every line.
void TTabStopsLogic::Insert(const std::string& Text) {
  const double value = ValueOf(Text);
  // The binary search relies on the list being in order already, so new entries have to come in
  // through here.
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), value,
                                   [](double Value, const std::string& Item) { return Value < ValueOf(Item); });
  FItems.insert(at, Text);
}

void TTabStopsLogic::Fill(const TTextViewer& Editor) {
  FItems.clear();
  FOKIsClose = false;
  for (int i = 0; i < Editor.GetTabCount(); ++i) AddTabStop(Editor.GetTabStop(i));
}

void TTabStopsLogic::AddTabStop(double Inches) {
  const std::string text = FormatMeasure(Inches);
  // Compared as formatted text, so two measures that format alike count as one stop.
  if (std::find(FItems.begin(), FItems.end(), text) == FItems.end()) Insert(text);
}

bool TTabStopsLogic::HasRoom() const {
  if (FItems.size() < static_cast<size_t>(TLinesBuffer::MaxTabStops)) return true;
  MessageDlg(TooManyTabStopsMessage, mtError, mbOK);
  return false;
}

bool TTabStopsLogic::Set(const std::string& Text) {
  double inches = 0;
  // The text is checked first, so the message about a full list comes only for a valid measure.
  if (!CheckMeasure(Text, inches) || !HasRoom()) return false;
  Insert(FormatMeasure(inches));
  FOKIsClose = true;
  return true;
}

bool TTabStopsLogic::Clear(int Selected) {
  if (Selected < 0 || Selected >= static_cast<int>(FItems.size())) return false;
  FItems.erase(FItems.begin() + Selected);
  FOKIsClose = true;
  return true;
}

void TTabStopsLogic::ClearAll() {
  FItems.clear();
  FOKIsClose = true;
}

void TTabStopsLogic::OK(const std::string& Text) {
  double inches = 0;
  if (Text.empty() || !CheckMeasure(Text, inches)) return;
  const std::string text = FormatMeasure(inches);
  // The duplicate test precedes HasRoom, so confirming a stop already listed brings no message
  // even when the list is full.
  if (std::find(FItems.begin(), FItems.end(), text) == FItems.end() && HasRoom()) Insert(text);
}

void TTabStopsLogic::Apply(TTextViewer& Editor) const {
  // AddTabStop does not check for room, so the count is capped here; stops beyond the limit, the
  // rightmost ones, are left out.
  const int count = std::min<int>(static_cast<int>(FItems.size()), TLinesBuffer::MaxTabStops);
  Editor.SetTabCount(count);
  for (int i = 0; i < count; ++i) {
    double inches = 0;
    ParseMeasure(FItems[static_cast<size_t>(i)], inches);
    Editor.SetTabStop(i, inches);
  }
  Editor.InvalidateAll();
}
