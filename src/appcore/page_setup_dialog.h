#pragma once
// What the Page Setup dialog ("Page Setup") shows, checks and changes: the six print margins as
// measurement texts, the print title and whether pages are numbered.
#include <array>
#include <string>

#include "view/text_viewer.h"

struct TPageSetupFields {
  // Top, Bottom, Left, Right, Header, Footer, as FormatMeasure texts.
  std::array<std::string, 6> Margins;
  std::string Title;
  bool PageNumbers = true;
};

// The window's print settings the dialog edits.
struct TPrintSettings {
  std::string Title;  // empty: the header shows the file name
  bool PageNumbers = true;
};

// The title printed in page headers: Print's title, else the file name, else "<untitled file>".
std::string PrintHeaderTitle(const TPrintSettings& Print, const std::string& FileName);

class TPageSetupLogic {
 public:
  enum { pfTop, pfBottom, pfLeft, pfRight, pfHeader, pfFooter };

  // The fields from the editor's margins and Print; the title is the file name while Print has none.
  static TPageSetupFields Fill(const TTextViewer& Editor, const TPrintSettings& Print, const std::string& FileName);
  // Closing with any result but Cancel: CheckMeasure on each margin in field order; the index of the
  // first that fails (its message shown; the form focuses it and stays open), or -1.
  static int Check(const TPageSetupFields& Fields);
  // Confirmed (after Check passed): the six margins onto the editor, the title into Print (empty when it
  // equals FileName, so that the title follows the file), the page numbers, then PrinterChanged.
  static void Apply(const TPageSetupFields& Fields, TTextViewer& Editor, TPrintSettings& Print,
                    const std::string& FileName);
};
