#pragma once
// Scopes the editor's bulk operations hold while they change the text; each undoes its setting on
// every way out without raising.
#include <chrono>

#include "platform/types.h"
#include "textstore/edit_stream.h"
#include "view/busy_scope.h"
#include "view/lines_viewer.h"

// Every change made while it lives joins one undo step of its own (Link is the editor's FLinkUndo),
// which is closed at the end, also when an exception passes. Its first change never continues the edit
// before it, or part of the scope would undo with the step before.
class TUndoStepScope {
 public:
  TUndoStepScope(bool& Link, TEditStream& Store) : FLink(Link), FStore(Store) {
    FStore.EndEditRun();
    FLink = true;
  }
  ~TUndoStepScope() {
    FLink = false;
    try {
      FStore.EndUndoGroup();
    } catch (...) {
      // Closing a step only commits the pending edit; there is nothing a destructor could add.
    }
  }
  TUndoStepScope(const TUndoStepScope&) = delete;
  TUndoStepScope& operator=(const TUndoStepScope&) = delete;

 private:
  bool& FLink;
  TEditStream& FStore;
};

// The undo list's newest record and the modified flag before a merge (the edit run before it ended),
// brought back when the merge inserts nothing in the end, so that it leaves no step and no mark.
class TUnchangedText {
 public:
  explicit TUnchangedText(TEditStream& Store) : FStore(Store) {
    FStore.EndEditRun();
    FNewest = FStore.UndoList().Count() > 0 ? FStore.UndoList().Item(0) : nullptr;
    FModified = FStore.Modified();
  }
  void Restore() { FStore.ForgetChangesAfter(FNewest, FModified); }

 private:
  TEditStream& FStore;
  const TUndoInfo* FNewest = nullptr;
  bool FModified = false;
};

// Painting and scroll-bar updates off for the scope (a pump inside it must not paint half-changed
// text), switched on again and the window repainted at the end.
class TPaintingOff {
 public:
  explicit TPaintingOff(TLinesViewer& Viewer) : FViewer(Viewer) { FViewer.SetPainting(false); }
  ~TPaintingOff() { FViewer.SetPainting(true); }
  TPaintingOff(const TPaintingOff&) = delete;
  TPaintingOff& operator=(const TPaintingOff&) = delete;

 private:
  TLinesViewer& FViewer;
};

// A state bit of the viewer set for the scope.
class TStateBitScope {
 public:
  TStateBitScope(TLinesViewer& Viewer, Word Bit) : FViewer(Viewer), FBit(Bit) { FViewer.SetState(FBit, true); }
  ~TStateBitScope() {
    try {
      FViewer.SetState(FBit, false);
    } catch (...) {
      // A state handler's error must not end the program from a destructor.
    }
  }
  TStateBitScope(const TStateBitScope&) = delete;
  TStateBitScope& operator=(const TStateBitScope&) = delete;

 private:
  TLinesViewer& FViewer;
  Word FBit;
};

// The busy mode's progress step at most once per interval: pumping the window system for every line
// or match would cost more than the work itself. Answers false when the user cancelled.
class TThrottledWork {
 public:
  explicit TThrottledWork(TLinesViewer& Viewer) : FViewer(Viewer) {}
  bool Continue(Longint Done) {
    const auto now = std::chrono::steady_clock::now();
    if (FWorked && now - FLast < Interval) return true;
    FWorked = true;
    FLast = now;
    return FViewer.ContinueWork(Done);
  }

 private:
  static constexpr std::chrono::milliseconds Interval{5};
  TLinesViewer& FViewer;
  bool FWorked = false;
  std::chrono::steady_clock::time_point FLast;
};
