#pragma once
// What the Define Tab Stops dialog ("Define Tab Stops") lists, checks and changes. The list holds
// FormatMeasure texts sorted by the position they stand for (equal ones in the order added), and the
// editor receives them in that order, ascending.
#include <string>
#include <vector>

#include "view/text_viewer.h"

extern const char* const TooManyTabStopsMessage;  // "At most 16 tab stops"

class TTabStopsLogic {
 public:
  // The list from the editor's tab stops (AddTabStop each, in order); OK's caption "OK".
  void Fill(const TTextViewer& Editor);
  // Adds Inches' text unless exactly that text is listed.
  void AddTabStop(double Inches);

  // Set: when CheckMeasure accepts Text, its value's text is listed (also a second time); OK becomes
  // "Close". With TLinesBuffer::MaxTabStops listed, TooManyTabStopsMessage is shown instead. False when
  // refused (the form focuses the edit either way).
  bool Set(const std::string& Text);
  // Clear: the item Selected goes (nothing without one); OK becomes "Close". True when one went (the
  // form then empties the edit).
  bool Clear(int Selected);
  // Clear All: the list is emptied; OK becomes "Close".
  void ClearAll();
  // OK: a non-empty edit Text that CheckMeasure accepts is added as AddTabStop does (an invalid one shows
  // the syntax message, a new one beyond MaxTabStops TooManyTabStopsMessage, and neither is added); the
  // dialog closes with OK either way.
  void OK(const std::string& Text);
  // Confirmed: the editor's tab stops become the listed ones in list order (the first
  // TLinesBuffer::MaxTabStops of them), and the editor repaints.
  void Apply(TTextViewer& Editor) const;

  const std::vector<std::string>& Items() const { return FItems; }
  const char* OKCaption() const { return FOKIsClose ? "Close" : "OK"; }

 private:
  void Insert(const std::string& Text);
  // Whether one more stop fits; shows TooManyTabStopsMessage when not.
  bool HasRoom() const;

  std::vector<std::string> FItems;
  bool FOKIsClose = false;
};
