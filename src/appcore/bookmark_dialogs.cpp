/*
 * Holds the state behind the two bookmark dialogs without any widgets. TAddBookmarkLogic owns the
 * list of names and editor handles, and TGotoLogic takes a copy of it at each Activate, so its
 * selection indexes that copy. Both change the editor only through the TTextViewer passed in.
 */
#include "appcore/bookmark_dialogs.h"

#include <algorithm>
#include <charconv>

#include "appcore/text_order.h"
#include "platform/exceptions.h"

const char* const DestinationNotNumberMessage = "The destination must be a number";

namespace {

// A whole decimal integer, blanks around it allowed.
bool ParseDestination(const std::string& Text, Longint& Value) {
  // Only spaces are trimmed, and one leading plus is skipped, since from_chars accepts neither: "
  // +12 " gives 12. "12a" fails because parsing stops before the end, a lone "+" because nothing
  // is left, and a number too large for Longint by its error code.
  size_t first = Text.find_first_not_of(' ');
  size_t last = Text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  const char* begin = Text.data() + first;
  const char* end = Text.data() + last + 1;
  if (*begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, Value);
  return begin != end && error == std::errc() && stop == end;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- Add Bookmark

void TAddBookmarkLogic::Activate() {
  FSelected = -1;
  // Only suggests the number; it is used up by Add, so reopening the dialog offers the same name
  // again.
  FText = "Bookmark" + std::to_string(FNextNumber);
}

void TAddBookmarkLogic::ListChanged(const std::string& Text, int Selected) {
  FText = Text;
  FSelected = Selected >= 0 && Selected < static_cast<int>(FItems.size()) ? Selected : -1;
}

bool TAddBookmarkLogic::AddEnabled() const {
  if (FSelected < 0) return !FText.empty();
  // Right after Add the new item is selected under its own name, so this turns false and the same
  // text is not added twice in a row.
  return FText != FItems[static_cast<size_t>(FSelected)].Name;
}

void TAddBookmarkLogic::Add(TTextViewer& Editor) {
  const int number = Editor.AddBookmark();
  // Inserting after equal names keeps the list sorted and equal names in the order they were
  // added: "b" added to "a", "B" goes to index 2.
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), FText,
                                   [](const std::string& Name, const TBookmarkItem& Item) { return TextLess(Name, Item.Name); });
  const auto inserted = FItems.insert(at, TBookmarkItem{FText, number});
  FSelected = static_cast<int>(inserted - FItems.begin());
  FLastBookmark = number;
  ++FNextNumber;
  FCloseIsCancel = false;
}

void TAddBookmarkLogic::Delete(TTextViewer& Editor) {
  if (FSelected < 0) return;
  // Taken before the erase, as the editor knows the bookmark by this number and not by its place
  // in the list.
  const int number = FItems[static_cast<size_t>(FSelected)].Number;
  if (number == FLastBookmark) FLastBookmark = -1;
  Editor.DeleteBookmark(number);
  FItems.erase(FItems.begin() + FSelected);
  FSelected = -1;
  FText.clear();
  FCloseIsCancel = false;
}

void TAddBookmarkLogic::OK(TTextViewer& Editor) {
  // A bookmark without a name could be neither told apart nor chosen in Goto.
  if (FCloseIsCancel && AddEnabled()) Add(Editor);
}

void TAddBookmarkLogic::ClearBookmarks() {
  // Resets the list alone; the editor is not asked to delete its bookmarks.
  FItems.clear();
  FSelected = -1;
  FLastBookmark = -1;
  FNextNumber = 1;
}

// ---- Goto

void TGotoLogic::Activate(const TAddBookmarkLogic& Bookmarks, const TTextViewer& Editor) {
  FItems = Bookmarks.Items();
  // Bookmark is chosen for the user only when the dialog opens; later the user's choice stays.
  if (FOpening && !FItems.empty()) FOption = goBookmark;
  FOpening = false;
  FSelected = -1;
  if (FOption == goBookmark && !FItems.empty()) {
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (FItems[i].Number == Bookmarks.LastBookmark()) FSelected = static_cast<int>(i);
    }
    FText = FSelected >= 0 ? FItems[static_cast<size_t>(FSelected)].Name : std::string();
    return;
  }
  if (FOption == goBookmark) FOption = goPage;
  FText = std::to_string(FOption == goPage ? Editor.GetPageOfCaret() : Editor.GetCaretLineNumber() + 1);
}

void TGotoLogic::TextChanged(const std::string& Text) {
  FText = Text;
  if (!Text.empty() && IsDigit(Text[0])) {
    if (FOption == goBookmark) FOption = goPage;
  } else {
    FOption = goBookmark;
  }
  // Goto goes where the field says: to the bookmark named so, not to one selected before the typing.
  FSelected = -1;
  // Names match when neither sorts before the other. The loop runs to the end, so among equal
  // names the one added last is selected.
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (!TextLess(Text, FItems[i].Name) && !TextLess(FItems[i].Name, Text)) FSelected = static_cast<int>(i);
  }
}

void TGotoLogic::ListClicked(int Selected) {
  if (FItems.empty()) return;
  FOption = goBookmark;
  FSelected = Selected >= 0 && Selected < static_cast<int>(FItems.size()) ? Selected : -1;
  if (FSelected >= 0) FText = FItems[static_cast<size_t>(FSelected)].Name;
}

void TGotoLogic::Goto(TTextViewer& Editor) {
  if (FOption == goBookmark) {
    if (FSelected >= 0) Editor.GotoBookmark(FItems[static_cast<size_t>(FSelected)].Number);
  } else {
    Longint value = 0;
    if (!ParseDestination(FText, value)) throw Exception(DestinationNotNumberMessage);
    if (FOption == goPage) {
      Editor.GotoPage(value);
    } else {
      Editor.GotoLine(value - 1);
    }
  }
  // Not reached when an exception left above, so OK will then still try the jump.
  FOKIsClose = true;
}

void TGotoLogic::OK(TTextViewer& Editor) {
  if (!FOKIsClose) Goto(Editor);
}
