#pragma once
// What the Line Wrap Options dialog ("Line Wrap Options") shows and changes: the wrap mode, the line
// length of opAbsoluteWrap and the save mode.
#include <string>

#include "view/save_mode.h"
#include "view/text_viewer.h"

struct TLineWrapFields {
  TWrapModes WrapMode = opNone;
  std::string MaxLineLength;  // the length box
  TSaveMode SaveMode = smPrompt;
};

class TLineWrapLogic {
 public:
  static TLineWrapFields Fill(const TTextViewer& Editor);
  // The length box and its labels are enabled exactly for "Wrap on n character".
  static bool LengthEnabled(TWrapModes WrapMode) { return WrapMode == opAbsoluteWrap; }
  // Confirmed: MaxLineLength from the box (-1 when it is no integer), then the wrap mode, then the save
  // mode.
  static void Apply(const TLineWrapFields& Fields, TTextViewer& Editor);
};
