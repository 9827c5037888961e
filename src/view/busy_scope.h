#pragma once
// Busy mode of a viewer for a scope: EnterBusyMode(Total) on construction (raising as it does when the
// viewer is busy already), ExitBusyMode on every way out.
#include "platform/types.h"

class TLinesViewer;

class TBusyScope {
 public:
  TBusyScope(TLinesViewer& Viewer, Longint Total);
  // Never raises: when busy mode was left already by whoever raised, there is nothing more to undo.
  ~TBusyScope();
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TLinesViewer& FViewer;
};
