// TBigEditor: construction, properties, the key commands, the glue between the edit stream's undo and
// the caret and selection, undo and redo, the layout after edits, and the window messages. Typing is in
// big_editor_typing.cpp, deleting in big_editor_delete.cpp, cut and paste in big_editor_clipboard.cpp.
//
// The discipline every edit follows: before the change the line cursor stands on the line that holds
// the change (its start lies before the change, so it stays a line start); after the change nothing
// seeks from the old anchors until that line is laid out again and the caret line, the top line's anchor
// and the selection have been moved onto it or cleared. Then the caret is placed by text offset, walking
// from the fresh cursor.
#include "editor/big_editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/code_page.h"
#include "view/busy_scope.h"

namespace {

constexpr Byte kLF = 10;
constexpr Byte kFormFeed = 12;

// Painting and scroll-bar updates off for a scope; busy mode for the same scope, left through a
// TBusyScope: leaving it may raise (a progress handler's error), which must not escape a destructor,
// and painting that fails to go off must not leave the viewer busy.
class TBulkEdit {
 public:
  TBulkEdit(TLinesViewer& Viewer, Longint Total) : FBusy(Viewer, Total), FViewer(Viewer) {
    FViewer.SetPainting(false);
  }
  ~TBulkEdit() { FViewer.SetPainting(true); }
  TBulkEdit(const TBulkEdit&) = delete;
  TBulkEdit& operator=(const TBulkEdit&) = delete;

 private:
  TBusyScope FBusy;
  TLinesViewer& FViewer;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

TBigEditor::TBigEditor() {
  for (int i = ViewerKeyCount; i < KeyPropertyCount; ++i) SetKey(i, DefaultKey(i));
  SetInsertOn(true);
}

TBigEditor::~TBigEditor() {
  // The window goes while this class's handlers still run (WM_DESTROY leaves the clipboard chain).
  DetachHost();
  // The store outlives this class (the viewer frees it): it must not call back into it.
  if (FEditStore != nullptr) RemoveStoreHandlers(*FEditStore);
  FEditStore = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Properties

void TBigEditor::SetInsertOn(bool Value) { SetState(stInsertOn, Value); }

int TBigEditor::GetMaxUndoLevels() const { return FEditStore != nullptr ? FEditStore->MaxUndoLevels() : 0; }

void TBigEditor::SetMaxUndoLevels(int Value) {
  if (FEditStore != nullptr) FEditStore->SetMaxUndoLevels(Value);
}

Longint TBigEditor::GetMaxTextSize() const { return FEditStore != nullptr ? FEditStore->MaxTextSize : 0; }

void TBigEditor::SetMaxTextSize(Longint Value) {
  if (FEditStore != nullptr) FEditStore->MaxTextSize = std::max<Longint>(0, Value);
}

bool TBigEditor::GetReadOnly() const { return FEditStore != nullptr && FEditStore->ReadOnly; }

TEditStream::TNotifyEvent TBigEditor::GetOnWriteProtect() const {
  return FEditStore != nullptr ? FEditStore->OnWriteProtect : TEditStream::TNotifyEvent{};
}

void TBigEditor::SetOnWriteProtect(TEditStream::TNotifyEvent Handler) {
  if (FEditStore != nullptr) FEditStore->OnWriteProtect = std::move(Handler);
}

void TBigEditor::SetModified(bool Value) {
  if (FEditStore == nullptr) return;
  FEditStore->SetModified(Value);
  // The store notifies only a change of its flag; the bit follows it either way.
  SetState(stModified, FEditStore->Modified());
}

bool TBigEditor::CanChangeText() {
  if (FEditStore == nullptr) return false;
  if (!FEditStore->ReadOnly) return true;
  // One refusal per command, however many changes the command would have made.
  FEditStore->WriteProtect();
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Keys

TKeyHandler TBigEditor::GetKeyHandler(int Index) {
  switch (Index) {
    case kiBackSpace: return [this] { Backspace(); };
    case kiInsert: return [this] { ToggleInsert(); };
    case kiNewLine: return [this] { NewLine(); };
    case kiDeleteLine: return [this] { DeleteLine(); };
    case kiDelete: return [this] { DeleteChar(); };
    case kiDeleteWord: return [this] { DeleteWord(); };
    case kiCut:
    case kiAltCut: return [this] { CutToClipboard(); };
    case kiPaste:
    case kiAltPaste: return [this] { PasteFromClipboard(); };
    case kiDelLineEnd: return [this] { DeleteToLineEnd(); };
    case kiDelLineStart: return [this] { DeleteToLineStart(); };
    case kiUndo: return [this] { Undo(); };
    case kiRedo: return [this] { Redo(); };
    default: return TTextViewer::GetKeyHandler(Index);
  }
}

void TBigEditor::KeyPress(char& Key) {
  TTextViewer::KeyPress(Key);
  const auto ch = static_cast<Byte>(Key);
  // Character 0 (a handler's way of eating a key) is dropped, and so are the control codes that a Ctrl
  // chord without a command of its own produces: only tab, line feed (Ctrl+Enter) and form feed
  // (Ctrl+L) mean something in a text.
  const bool control = ch < 32 || ch == 127;
  if (control && ch != '\t' && ch != kLF && ch != kFormFeed) return;
  TypeChar(Key);
}

void TBigEditor::UnicodeKeyPress(char32_t Code) {
  TTextViewer::UnicodeKeyPress(Code);
  TypeCodePoint(Code);
}

// ---------------------------------------------------------------------------------------------------
// The text store

void TBigEditor::SetTextStore(std::unique_ptr<TLinesBuffer> Store) {
  if (FEditStore != nullptr) RemoveStoreHandlers(*FEditStore);
  FEditStore = dynamic_cast<TEditStream*>(Store.get());
  if (FEditStore != nullptr) InstallStoreHandlers(*FEditStore);
  FAttachingStore = true;
  try {
    TTextViewer::SetTextStore(std::move(Store));
  } catch (...) {
    FAttachingStore = false;
    throw;
  }
  FAttachingStore = false;
  if (FEditStore != nullptr) {
    StoreModifiedChanged();
    UndoListChanged();
  }
}

void TBigEditor::ResetView() {
  if (FEditStore != nullptr && !FAttachingStore) FEditStore->Clear();
  TTextViewer::ResetView();
}

void TBigEditor::InstallStoreHandlers(TEditStream& Store) {
  Store.OnSaveUndo = [this](TTextBuffer&, Longint& CaretPos, Longint& SelStart, Longint& SelEnd, TSelModes& SelMode,
                            bool& Linked) { SaveUndoState(CaretPos, SelStart, SelEnd, SelMode, Linked); };
  Store.OnUndo = [this](TTextBuffer&, Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode) {
    UndoneStep(CaretPos, SelStart, SelEnd, SelMode);
  };
  // Every change of a step lies at or after the position the cursor goes to first, so the cursor's
  // line start stays valid through the step and the cursor line is laid out again once at its end.
  Store.OnBeforeUndoStep = [this](TTextBuffer&, Longint Pos) { BeforeUndoStep(Pos); };
  Store.OnAfterUndoStep = [this](TTextBuffer&) { AfterUndoStep(); };
  Store.OnModified = [this](TTextBuffer&) { StoreModifiedChanged(); };
  Store.SetOnUndoChange([this](TTextBuffer&) { UndoListChanged(); });
}

void TBigEditor::RemoveStoreHandlers(TEditStream& Store) {
  Store.OnSaveUndo = nullptr;
  Store.OnUndo = nullptr;
  Store.OnBeforeUndoStep = nullptr;
  Store.OnAfterUndoStep = nullptr;
  Store.OnModified = nullptr;
  Store.SetOnUndoChange(nullptr);
}

Longint TBigEditor::CaretTextPos() const {
  // From the caret line's known start: the store asks in the middle of a change, when seeking the line
  // cursor through the text is not safe.
  const Longint size = FEditStore != nullptr ? FEditStore->Size() : 0;
  return std::clamp<Longint>(FCaretLineStart + std::max<Longint>(0, FCaretCol), 0, size);
}

void TBigEditor::SaveUndoState(Longint& CaretPos, Longint& SelStart, Longint& SelEnd, TSelModes& SelMode,
                               bool& Linked) {
  SelStart = FSelStartOffset;
  SelEnd = FSelEndOffset;
  SelMode = FSelMode;
  CaretPos = FUndoCaretPos > 0 ? FUndoCaretPos : CaretTextPos();
  FUndoCaretPos = 0;
  Linked = FLinkUndo || (FState & (stDragMove | stSearching)) != 0 || FSelMode == slColumn;
}

void TBigEditor::UndoneStep(Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode) {
  FUndoCaretPos = CaretPos;
  FUndoSelStart = SelStart;
  FUndoSelEnd = SelEnd;
  FUndoSelMode = SelMode;
}

void TBigEditor::BeforeUndoStep(Longint Pos) { SeekOffset(Pos); }

void TBigEditor::AfterUndoStep() {
  RelayoutCursorLine();
  CollapseSelection(TTextPos{});
  SyncAnchorsToCursor();
}

void TBigEditor::StoreModifiedChanged() {
  if (FEditStore == nullptr) return;
  SetState(stModified, FEditStore->Modified());
  SetState(stEmpty, FEditStore->Size() == 0);
}

void TBigEditor::UndoListChanged() {
  if (FEditStore == nullptr) return;
  SetState(stUndoPossible, FEditStore->UndoLevels() > 0);
  SetState(stRedoPossible, FEditStore->RedoLevels() > 0);
}

// ---------------------------------------------------------------------------------------------------
// Undo and redo

void TBigEditor::Undo() { UndoOrRedo(false); }
void TBigEditor::Redo() { UndoOrRedo(true); }

void TBigEditor::UndoOrRedo(bool RedoStep) {
  if (FEditStore == nullptr) return;
  // Nothing to do: the caret and selection of an older step must not come back.
  if ((RedoStep ? FEditStore->RedoLevels() : FEditStore->UndoLevels()) == 0) {
    Beep();
    return;
  }
  if (!CanChangeText()) return;
  {
    TBulkEdit bulk(*this, GetTextSize());
    const Longint pos = RedoStep ? FEditStore->Redo() : FEditStore->Undo();
    TextChangedAt(std::max<Longint>(pos - 1, 0));
    const TTextPos selStart = OffsetToTextPos(FUndoSelStart);
    const TTextPos selEnd = OffsetToTextPos(FUndoSelEnd);
    SetSelection(selStart, selEnd, FUndoSelMode);
    FAnchor = FSelStart;
    SetState(stEmpty, GetTextSize() == 0);
    MoveCaretToOffset(FUndoCaretPos, false);
    FUndoCaretPos = 0;
    InvalidateAll();
  }
  // Scrolling waited while painting was off.
  EnsureCaretLineVisible();
  EnsureCaretXVisible();
  UpdateCaretPos();
}

// ---------------------------------------------------------------------------------------------------
// Layout after edits

void TBigEditor::TextChangedAt(Longint Pos) {
  TruncateLayout(std::max<Longint>(0, Pos));
  // One slice from the change on: a short text is laid out to its end at once, so the vertical range
  // is exact again; a long one gets its estimate refreshed and idle time does the rest.
  StartLayout();
}

void TBigEditor::RelayoutCursorLine() {
  TLinesBuffer* store = TextStore();
  if (store == nullptr || !store->UpdateFontInfo(TLinesBuffer::fiAll)) return;
  while (FCurLine > 0 && FCurPrev < FCurStart) {
    Longint next = FCurPrev;
    Longint width = 0;
    Longint count = 0;
    store->NextLine(next, width, count);
    if (next == FCurStart) break;
    if (!LineCursorPrev()) break;
  }
  Longint next = FCurStart;
  Longint width = 0;
  Longint count = 0;
  store->NextLine(next, width, count);
  FCurNext = next;
  FCurWidth = width;
  FCurLength = count;
  if (width > FWrapWidth) UpdateMaxLineWidth(width);
}

void TBigEditor::SyncAnchorsToCursor() {
  SetCaretLineData(FCurLine, FCurWidth, FCurLength);
  if (FTopLineStart > FCurStart) {
    FTopLineStart = FCurStart;
    FTopAnchorLine = FCurLine;
    FTopAnchorPage = FCurPage;
  }
}

void TBigEditor::ResyncCaretLine() {
  if (FCurLine != FCaretLine) throw EInternalError("Synchronisation error in editing text");
  RelayoutCursorLine();
  SyncAnchorsToCursor();
}

Longint TBigEditor::ChangedLineStart() const {
  if (FCurStart <= 0 || TextStore() == nullptr) return FCurStart;
  const Byte before = static_cast<Byte>(*TextStore()->GetCharPtr(FCurStart - 1));
  return before == kLF || before == kFormFeed ? FCurStart : FCurPrev;
}

void TBigEditor::InvalidateLine(Longint Line) { InvalidateRows(Line - FTopLine, Line - FTopLine); }

void TBigEditor::InvalidateFromLine(Longint Line) {
  InvalidateRows(std::max<Longint>(-1, Line - FTopLine), Longint{FVisibleRows} + 1);
}

Longint TBigEditor::SpaceWidth() {
  TLinesBuffer* store = TextStore();
  return store != nullptr ? std::max(1, store->CharWidth(' ')) : 1;
}

Longint TBigEditor::InsertBytes(const char* Bytes, Longint Pos, Longint Count) {
  if (Count <= 0) return 0;
  const Longint before = FEditStore->Size();
  FEditStore->InsertText(Bytes, Pos, Count);
  return FEditStore->Size() - before;
}

// ---------------------------------------------------------------------------------------------------
// Window messages

void TBigEditor::CreateWnd() {
  TTextViewer::CreateWnd();
  JoinClipboardChain();
}

void TBigEditor::WMDestroy(TMessage& Message) {
  TTextViewer::WMDestroy(Message);
  LeaveClipboardChain();
}

void TBigEditor::JoinClipboardChain() {
  if (FClipboard != nullptr) return;
  FClipboard = &Clipboard();
  FClipboardListener = FClipboard->AddChangeHandler([this] {
    if (HandleAllocated()) Perform(WM_DRAWCLIPBOARD);
  });
  // Joining the chain tells the newcomer what the clipboard holds now.
  RefreshClipboardState();
}

void TBigEditor::LeaveClipboardChain() {
  if (FClipboard == nullptr) return;
  FClipboard->RemoveChangeHandler(FClipboardListener);
  FClipboard = nullptr;
  FClipboardListener = 0;
}

void TBigEditor::RefreshClipboardState() {
  TClipboard& clip = FClipboard != nullptr ? *FClipboard : Clipboard();
  SetState(stClipboardText, clip.HasFormat(CF_TEXT));
}

void TBigEditor::WMDrawClipboard(TMessage& Message) {
  RefreshClipboardState();
  Message.Result = 0;
}

void TBigEditor::WMChangeCBChain(TMessage& Message) {
  // The platform notifies every interested window itself; there is no chain to pass the news along.
  Message.Result = 0;
}

void TBigEditor::WMGetDlgCode(TMessage& Message) {
  TTextViewer::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTCHARS;
  if (WantTabs) {
    Message.Result |= DLGC_WANTTAB;
  } else {
    Message.Result &= ~DLGC_WANTTAB;
  }
}

void TBigEditor::WMCut(TMessage& Message) {
  Message.Result = 0;
  CutToClipboard();
}

void TBigEditor::WMPaste(TMessage& Message) {
  Message.Result = 0;
  PasteFromClipboard();
}

void TBigEditor::WMClear(TMessage& Message) {
  Message.Result = 0;
  if (CanChangeText()) DeleteSelection();
}

void TBigEditor::WMSetText(TMessage& Message) {
  Message.Result = 0;
  if (FEditStore == nullptr) return;
  const char* text = reinterpret_cast<const char*>(Message.LParam);
  const Longint length = text != nullptr ? static_cast<Longint>(std::strlen(text)) : 0;
  if (HandleAllocated()) {
    Clear();
    // A clear that was refused (the user kept a modified text) leaves the text as it is.
    if (FEditStore->Size() != 0) return;
  } else {
    FEditStore->Clear();
  }
  if (length > 0 && CanChangeText()) {
    std::vector<char> bytes(text, text + length);
    if (GetOEMConvert()) OemToAnsiBuff(bytes.data(), bytes.size());
    FEditStore->InsertText(bytes.data(), 0, length);
  }
  SetState(stEmpty, FEditStore->Size() == 0);
  if (HandleAllocated()) {
    CollapseSelection(TTextPos{});
    TextChangedAt(0);
    SetCaretLine(0);
    SetCaretColumn(0);
    InvalidateAll();
  }
  SelectAll();
  Message.Result = 1;
}

// ---------------------------------------------------------------------------------------------------
// Selection

void TBigEditor::SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode) {
  TTextViewer::SetSelection(StartPos, EndPos, Mode);
  if (!HandleAllocated() || (FState & stMouseSelect) != 0) return;
  // The pointer may now stand over (or off) selected text without having moved.
  const TPoint mouse = Host().GetCursorPos();
  UpdateMouseCursor(mouse.X, static_cast<int>(RowOfY(mouse.Y)));
}
