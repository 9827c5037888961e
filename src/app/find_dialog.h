#pragma once
// The modeless Find and Replace dialogs ("Find", "Replace"): the search text, for Replace the
// replacement, the direction (Up/Down), Match case and Whole word, and the buttons Find Next, Replace,
// Replace All and Cancel. The viewer moves the dialog out of the way of a match through
// TFindDialogPlacement. Texts travel as Windows-1252 bytes, at most 255 of them.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/text_encoding.h"

#include "platform/types.h"
#include "view/find_dialog_placement.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog, public TFindDialogPlacement {
 public:
  // Replace: the Replace dialog (with the replacement and the Replace buttons).
  TFindDialog(bool Replace, QWidget* Parent);

  bool IsReplace() const { return FReplace; }
  // The fields' texts as bytes of a text of Encoding (the one searched).
  std::string FindText(TTextEncoding Encoding = teWindows1252) const;
  void SetFindText(const std::string& Text, TTextEncoding Encoding = teWindows1252);
  std::string ReplaceText(TTextEncoding Encoding = teWindows1252) const;
  void SetReplaceText(const std::string& Text, TTextEncoding Encoding = teWindows1252);
  // The search options: frDown, frMatchCase, frWholeWord, and for the request being made frFindNext,
  // frReplace or frReplaceAll.
  Word Options() const { return FOptions; }
  void SetOptions(Word Options);
  // Whether Replace and Replace All can act (off: they stay disabled).
  void SetReplaceAvailable(bool Available);

  // The buttons. The find request comes from Find Next; the replace request from Replace (All false)
  // or Replace All (All true), with frReplace or frReplaceAll in Options.
  std::function<void(TFindDialog&)> OnFind;
  std::function<void(TFindDialog&, bool All)> OnReplace;
  std::function<void(TFindDialog&)> OnHelp;
  // The dialog was closed (Cancel, Escape, the frame's button).
  std::function<void(TFindDialog&)> OnClosed;

  QLineEdit& FindEdit() { return *FFindEdit; }
  QLineEdit& ReplaceEdit() { return *FReplaceEdit; }
  QPushButton& FindNextButton() { return *FFindNext; }
  QPushButton& ReplaceButton() { return *FReplaceButton; }
  QPushButton& ReplaceAllButton() { return *FReplaceAll; }
  QCheckBox& MatchCaseBox() { return *FMatchCase; }
  QCheckBox& WholeWordBox() { return *FWholeWord; }
  QRadioButton& UpButton() { return *FUp; }
  QRadioButton& DownButton() { return *FDown; }

  // TFindDialogPlacement
  bool IsWindowVisible() const override { return isVisible(); }
  TRect GetWindowRect() const override;
  void MoveWindow(int Left, int Top) override;
  void FocusWindow() override;

 private:
  void Request(Word RequestBit);
  void UpdateButtons();
  void hideEvent(QHideEvent* Event) override;

  bool FReplace;
  bool FReplaceAvailable = true;
  Word FOptions = 0;
  QLineEdit* FFindEdit;
  QLineEdit* FReplaceEdit = nullptr;
  QCheckBox* FMatchCase;
  QCheckBox* FWholeWord;
  QRadioButton* FUp;
  QRadioButton* FDown;
  QPushButton* FFindNext;
  QPushButton* FReplaceButton = nullptr;
  QPushButton* FReplaceAll = nullptr;
};
