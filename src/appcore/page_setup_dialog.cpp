/*
 * Moves the print margins, title and page numbering between the editor, the window's print
 * settings and the dialog's text fields. Fill and Apply share one index table, so a field is
 * written back to the margin it was read from. Check has to pass before Apply, which shows no
 * message and does not test the upper limit on a length.
 */
#include "appcore/page_setup_dialog.h"

#include "appcore/measure.h"

namespace {

// The viewer's print margin index of each field: top 3, bottom 4, left 1, right 2, header 5, footer 6.
constexpr std::array<int, 6> kMarginIndex = {3, 4, 1, 2, 5, 6};

}  // namespace

std::string PrintHeaderTitle(const TPrintSettings& Print, const std::string& FileName) {
  if (!Print.Title.empty()) return Print.Title;
  return FileName.empty() ? std::string("<untitled file>") : FileName;
}

TPageSetupFields TPageSetupLogic::Fill(const TTextViewer& Editor, const TPrintSettings& Print,
                                       const std::string& FileName) {
  TPageSetupFields fields;
  for (size_t i = 0; i < fields.Margins.size(); ++i) fields.Margins[i] = FormatMeasure(Editor.GetPrintMargin(kMarginIndex[i]));
  fields.Title = Print.Title.empty() ? FileName : Print.Title;
  fields.PageNumbers = Print.PageNumbers;
  return fields;
}

int TPageSetupLogic::Check(const TPageSetupFields& Fields) {
  for (size_t i = 0; i < Fields.Margins.size(); ++i) {
    double inches = 0;
    if (!CheckMeasure(Fields.Margins[i], inches)) return static_cast<int>(i);
  }
  return -1;
}

void TPageSetupLogic::Apply(const TPageSetupFields& Fields, TTextViewer& Editor, TPrintSettings& Print,
                            const std::string& FileName) {
  for (size_t i = 0; i < Fields.Margins.size(); ++i) {
    double inches = 0;
    // Text that does not parse leaves that margin as it was.
    if (ParseMeasure(Fields.Margins[i], inches)) Editor.SetPrintMargin(kMarginIndex[i], inches);
  }
  Print.Title = Fields.Title == FileName ? std::string() : Fields.Title;
  Print.PageNumbers = Fields.PageNumbers;
  Editor.PrinterChanged();
}
