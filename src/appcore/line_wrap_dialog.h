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
  // Closing with OK: for "Wrap on n character" the box must hold a whole number of at least 0 (0 wraps
  // nothing); otherwise "Error in entered number" is shown and the result is false (the dialog stays).
  static bool Check(const TLineWrapFields& Fields);
  // Confirmed: MaxLineLength from the box, then the wrap mode, then the save mode. A box that holds no
  // such number keeps the editor's length: a negative width would break the text after every character.
  static void Apply(const TLineWrapFields& Fields, TTextViewer& Editor);
};
