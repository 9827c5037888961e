#include "view/busy_scope.h"

#include "view/lines_viewer.h"

TBusyScope::TBusyScope(TLinesViewer& Viewer, Longint Total) : FViewer(Viewer) { FViewer.EnterBusyMode(Total); }

TBusyScope::~TBusyScope() {
  try {
    FViewer.ExitBusyMode();
  } catch (...) {
    // A destructor that raised during unwinding would end the program.
  }
}
