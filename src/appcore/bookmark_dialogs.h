#pragma once
// What the Goto and Add Bookmark dialogs check and do; their Qt forms show the fields and call these on
// each of the user's actions, then show the state these leave.
//
// A bookmark number is the editor's handle for a position: AddBookmark returns it and it stays valid
// while other bookmarks are deleted; going to a number the editor no longer holds beeps.
#include <string>
#include <vector>

#include "platform/types.h"
#include "view/text_viewer.h"

extern const char* const DestinationNotNumberMessage;  // "The destination must be a number"

struct TBookmarkItem {
  std::string Name;
  int Number = -1;
  bool operator==(const TBookmarkItem&) const = default;
};

// The Add Bookmark dialog ("Add Bookmark"): named bookmarks at the caret, kept in a list sorted by name
// (without regard to ASCII letter case) for as long as the text is the same.
class TAddBookmarkLogic {
 public:
  // Shown: Close is a Cancel button again.
  void Show() { FCloseIsCancel = true; }
  // Activated: no item selected, the edit text "BookmarkN" with the next number.
  void Activate();
  // The user typed Text or selected Selected (-1: none) in the list.
  void ListChanged(const std::string& Text, int Selected);

  // Add: a bookmark at the editor's caret named as the edit text, selected in the list.
  void Add(TTextViewer& Editor);
  // Delete: the selected item's bookmark (nothing without a selection).
  void Delete(TTextViewer& Editor);
  // OK: adds the edit text first when nothing was added or deleted since Show and Add is enabled; the
  // form then hides. Cancel and Close only hide: they add nothing.
  void OK(TTextViewer& Editor);
  // A new text: no items, no last bookmark, numbering from 1.
  void ClearBookmarks();

  const std::vector<TBookmarkItem>& Items() const { return FItems; }
  int Selected() const { return FSelected; }
  const std::string& Text() const { return FText; }
  bool AddEnabled() const;
  bool DeleteEnabled() const { return FSelected >= 0; }
  // Whether the close button is still Cancel (else it is Close).
  bool CloseIsCancel() const { return FCloseIsCancel; }
  // The number of the bookmark added last, -1 for none (also after it was deleted).
  int LastBookmark() const { return FLastBookmark; }
  int NextNumber() const { return FNextNumber; }

 private:
  std::vector<TBookmarkItem> FItems;
  int FSelected = -1;
  std::string FText;
  bool FCloseIsCancel = true;
  int FLastBookmark = -1;
  int FNextNumber = 1;
};

// The Goto dialog ("Goto"): a page, a line (counted from 1) or a bookmark of the Add Bookmark dialog.
class TGotoLogic {
 public:
  enum TOption { goPage, goLine, goBookmark };

  // Shown: OK is an OK button again, and the next Activate is the opening one.
  void Show() {
    FOKIsClose = false;
    FOpening = true;
  }
  // Activated (also after a click on the options and on each return from the text): lists the
  // bookmarks. On opening with bookmarks, Bookmark is chosen; otherwise the chosen option stays (Bookmark
  // without bookmarks becomes Page). Bookmark selects the last added one and shows its name; Page and
  // Line show the caret's page or its line counted from 1, with nothing selected.
  void Activate(const TAddBookmarkLogic& Bookmarks, const TTextViewer& Editor);
  // The user chose an option.
  void SetOption(TOption Option) { FOption = Option; }
  // Typed text: a leading digit turns Bookmark into Page; an empty text or any other start chooses
  // Bookmark. The listed bookmark named as the text (without regard to ASCII case) is selected, else
  // none.
  void TextChanged(const std::string& Text);
  // A click on the list: Bookmark when it has items; Selected is the clicked item (-1: none).
  void ListClicked(int Selected);

  // Goto: by the option, GotoPage, GotoLine(n - 1), or GotoBookmark of the selected item. A text that
  // is no integer raises Exception "The destination must be a number", and a page that does not exist
  // the editor's EUserError; either way nothing changes here. After a jump OK becomes Close.
  void Goto(TTextViewer& Editor);
  // OK: the form hides, and when no jump was made since Show, Goto runs.
  void OK(TTextViewer& Editor);

  TOption Option() const { return FOption; }
  const std::string& Text() const { return FText; }
  const std::vector<TBookmarkItem>& Items() const { return FItems; }
  int Selected() const { return FSelected; }
  bool OKIsClose() const { return FOKIsClose; }

 private:
  TOption FOption = goPage;
  std::string FText;
  std::vector<TBookmarkItem> FItems;
  int FSelected = -1;
  bool FOKIsClose = false;
  bool FOpening = true;
};
