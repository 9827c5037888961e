// The commands of the main window that run the Goto, Add Bookmark, Page Setup, Tab Stops, Line Wrap,
// Preferences, File Information and Reformat dialogs. Each dialog is made on first use and kept; the
// modal ones change the editor or the settings only when confirmed, and the focus is back in the text
// after every one of them.
#include <QAction>

#include "app/bookmark_dialog.h"
#include "app/file_info_form.h"
#include "app/goto_dialog.h"
#include "app/korvel_window.h"
#include "app/line_wrap_form.h"
#include "app/page_setup_form.h"
#include "app/preferences_form.h"
#include "app/reformat_form.h"
#include "app/tab_stops_form.h"
#include "view/view_state.h"

namespace {

// The dialog in Slot, made with Make on first use.
template <class TDialog, class TMake>
TDialog& Ensure(TDialog*& Slot, TMake Make) {
  if (Slot == nullptr) Slot = Make();
  return *Slot;
}

}  // namespace

// ---- Goto and bookmarks (modeless, on top)

TAddBookmarkDlg& TKorvel::EnsureAddBookmarkDlg() {
  return Ensure(FAddBookmarkDlg, [this] {
    auto* dialog = new TAddBookmarkDlg(*FEditor, this);
    dialog->OnHelp = [this] { ShowHelpContext(TAddBookmarkDlg::HelpContext); };
    dialog->OnBookmarksChanged = [this] { UpdateBookmarkCommand(); };
    dialog->OnClosed = [this] { FocusText(); };
    return dialog;
  });
}

void TKorvel::Goto1Click() {
  TAddBookmarkDlg& bookmarks = EnsureAddBookmarkDlg();
  Ensure(FGotoDialog, [&] {
    auto* dialog = new TGotoDialog(*FEditor, bookmarks.Logic(), this);
    dialog->OnHelp = [this] { ShowHelpContext(TGotoDialog::HelpContext); };
    dialog->OnClosed = [this] { FocusText(); };
    return dialog;
  }).Open();
}

void TKorvel::AddBookmark1Click() { EnsureAddBookmarkDlg().Open(); }

void TKorvel::GotoBookmark1Click() {
  if (FAddBookmarkDlg == nullptr || FAddBookmarkDlg->Logic().LastBookmark() < 0) return;
  Guarded([this] { FEditor->GotoBookmark(FAddBookmarkDlg->Logic().LastBookmark()); });
}

void TKorvel::ClearBookmarks() {
  if (FAddBookmarkDlg == nullptr) return;
  FAddBookmarkDlg->ClearBookmarks();
  UpdateBookmarkCommand();
}

void TKorvel::UpdateBookmarkCommand() {
  const bool any = FAddBookmarkDlg != nullptr && FAddBookmarkDlg->Logic().LastBookmark() != -1;
  Command("GotoBookmark1")->setEnabled(any);
}

TAddBookmarkDlg* TKorvel::AddBookmarkDlg() const { return FAddBookmarkDlg; }
TGotoDialog* TKorvel::GotoDialog() const { return FGotoDialog; }

// ---- Page, tabs, wrap, preferences, file information (modal)

void TKorvel::PageSetup1Click() {
  TPageSetupDlg& dialog = Ensure(FPageSetupDlg, [this] {
    auto* made = new TPageSetupDlg(this);
    made->OnHelp = [this] { ShowHelpContext(TPageSetupDlg::HelpContext); };
    return made;
  });
  TPrintSettings print{FPrintTitle, FPrintPageNumbers};
  const std::string& fileName = FEditor->GetFileName();
  dialog.SetFields(TPageSetupLogic::Fill(*FEditor, print, fileName), fileName, FEditor->GetTextEncoding());
  if (dialog.exec() != QDialog::Accepted) {
    FocusText();
    return;
  }
  Guarded([&] {
    TPageSetupLogic::Apply(dialog.Fields(), *FEditor, print, fileName);
    FPrintTitle = print.Title;
    FPrintPageNumbers = print.PageNumbers;
  });
}

void TKorvel::TabStops1Click() {
  TTabStopDialog& dialog = Ensure(FTabStopDialog, [this] {
    auto* made = new TTabStopDialog(this);
    made->OnHelp = [this] { ShowHelpContext(TTabStopDialog::HelpContext); };
    return made;
  });
  dialog.Fill(*FEditor);
  if (dialog.exec() != QDialog::Accepted) {
    FocusText();
    return;
  }
  Guarded([&] { dialog.Logic().Apply(*FEditor); });
}

void TKorvel::LineWrap1Click() {
  TWrapOptionsDialog& dialog = Ensure(FWrapOptionsDialog, [this] {
    auto* made = new TWrapOptionsDialog(this);
    made->OnHelp = [this] { ShowHelpContext(TWrapOptionsDialog::HelpContext); };
    return made;
  });
  dialog.SetFields(TLineWrapLogic::Fill(*FEditor));
  if (dialog.exec() != QDialog::Accepted) {
    FocusText();
    return;
  }
  Guarded([&] { TLineWrapLogic::Apply(dialog.Fields(), *FEditor); });
}

void TKorvel::MailQuotes1Click() {
  TPreferencesDlg& dialog = Ensure(FPreferencesDlg, [this] {
    auto* made = new TPreferencesDlg(this);
    made->OnHelp = [this] { ShowHelpContext(TPreferencesDlg::HelpContext); };
    return made;
  });
  // The quote prefix is the mail editor's while the window runs.
  FSettings.MailQuote = FEditor->MailQuote;
  dialog.SetFields(TPreferencesLogic::Fill(*FEditor, FSettings));
  if (dialog.exec() != QDialog::Accepted) {
    FocusText();
    return;
  }
  Guarded([&] {
    TPreferencesLogic::Apply(dialog.Fields(), *FEditor, FSettings);
    FEditor->MailQuote = FSettings.MailQuote;
    FEditor->LeaveOutSignature = FSettings.LeaveOutSignature;
    ApplyKeySetToMenus();
  });
}

void TKorvel::FileInformation1Click() {
  TFileInfoFields fields;
  // A file that vanished from disk is said so, and the dialog is not shown.
  if (!Guarded([&] { fields = TFileInfoLogic::Fill(*FEditor); })) return;
  TFileInfo& dialog = Ensure(FFileInfo, [this] { return new TFileInfo(this); });
  dialog.SetFields(fields);
  if (dialog.exec() != QDialog::Accepted) {
    FocusText();
    return;
  }
  Guarded([&] { TFileInfoLogic::Apply(dialog.Fields(), *FEditor); });
}

// ---- Reformat Quoted Text (Edit menu and speed button)

void TKorvel::ReformatQuotedText1Click() {
  std::string found;
  if (!Guarded([&] { FEditor->GetQuotePrefix(found); })) return;
  TReformatDlg& dialog = Ensure(FReformatDlg, [this] { return new TReformatDlg(this); });
  // Both prefixes in the text's own bytes, which the dialog hands back unchanged.
  dialog.SetFields(TReformatLogic::Fill(found, FEditor->QuotePrefix()), FEditor->GetTextEncoding());
  if (dialog.exec() != QDialog::Accepted ||
      !TReformatLogic::ConfirmFromHere((FEditor->GetState() & stSelection) != 0)) {
    FocusText();
    return;
  }
  const TReformatFields fields = dialog.Fields();
  Guarded([&] { FEditor->ReformatQuoted(fields.OldQuote, fields.NewQuote); });
}
