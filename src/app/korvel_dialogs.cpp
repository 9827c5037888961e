// The window's dialog commands: Merge, Tools (the compression utilities), Goto, Add Bookmark and Goto
// Last Bookmark, Page Setup, Tab Stops, Line Wrap, Preferences, File Information and Reformat Quoted
// Text. Each dialog is made on first use and kept; what it checks and changes is in src/appcore.
#include <QAction>

#include "app/bookmark_form.h"
#include "app/compress_dialog.h"
#include "app/file_info_form.h"
#include "app/goto_form.h"
#include "app/korvel_window.h"
#include "app/line_wrap_form.h"
#include "app/merge_dialog.h"
#include "app/page_setup_form.h"
#include "app/preferences_form.h"
#include "app/reformat_form.h"
#include "app/tab_stops_form.h"
#include "appcore/compress_dialog_rules.h"
#include "appcore/kvrun_compress_runner.h"
#include "appcore/merge_command.h"
#include "appcore/reformat_dialog.h"

namespace {

// Makes Dialog on first use, its Help button opening the window's help at its context.
template <typename TDialog, typename... TArgs>
TDialog& Ensure(TDialog*& Dialog, TKorvel& Window, TArgs&&... Args) {
  if (Dialog == nullptr) {
    Dialog = new TDialog(&Window, std::forward<TArgs>(Args)...);
    Dialog->OnHelp = [&Window](int Context) { Window.ShowHelpContext(Context); };
  }
  return *Dialog;
}

}  // namespace

// ---- Merge and the compression utilities

void TKorvel::Merge1Click() {
  TMergeDialog& dialog = Ensure(FMergeDialog, *this);
  const TCompressUtilityList utilities = UtilityListOf(FSettings.CompressUtilities);
  dialog.Prepare(MergeStartDirectory(FSettings.MergeDir, DefaultMergeDirectory()), utilities,
                 FSettings.DefaultCompressor);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  FocusText();
  if (!confirmed) return;
  FSettings.MergeDir = dialog.Directory();
  TMergeRequest request{dialog.Directory(), dialog.SelectedFiles(), dialog.Transform(), dialog.CompressorIndex()};
  if (request.Transform == mtCompress) FSettings.DefaultCompressor = request.Compressor;
  if (!FCompressRunner) FCompressRunner = std::make_unique<TKvrunCompressRunner>();
  FEditor->CompressRunner = FCompressRunner.get();
  Guarded([&] { RunMerge(*FEditor, request, utilities); });
}

void TKorvel::Compression1Click() {
  TCompressDlg& dialog = Ensure(FCompressDlg, *this);
  TCompressUtilityList utilities = UtilityListOf(FSettings.CompressUtilities);
  const std::string chosen = FSettings.DefaultCompressor >= 0 && FSettings.DefaultCompressor < utilities.Count()
                                 ? utilities.GetName(FSettings.DefaultCompressor)
                                 : std::string();
  if (dialog.Edit(utilities)) {
    FSettings.CompressUtilities = EntriesOf(utilities);
    // The utility last used keeps its place in the new order, or none when it went.
    FSettings.DefaultCompressor = chosen.empty() ? -1 : utilities.IndexOf(chosen);
  }
  FocusText();
}

// ---- Goto and bookmarks

TAddBookmarkDlg& TKorvel::EnsureBookmarkDialog() {
  if (FBookmarkDlg == nullptr) {
    Ensure(FBookmarkDlg, *this, *FEditor);
    FBookmarkDlg->OnBookmarksChanged = [this] { UpdateCommandStates(FEditor->GetState()); };
  }
  return *FBookmarkDlg;
}

void TKorvel::Goto1Click() { Ensure(FGotoDialog, *this, *FEditor, EnsureBookmarkDialog().Logic()).Open(); }

void TKorvel::AddBookmark1Click() {
  EnsureBookmarkDialog().Open();
  UpdateCommandStates(FEditor->GetState());
}

void TKorvel::GotoBookmark1Click() {
  if (FBookmarkDlg == nullptr || FBookmarkDlg->Logic().LastBookmark() < 0) return;
  Guarded([this] { FEditor->GotoBookmark(FBookmarkDlg->Logic().LastBookmark()); });
}

void TKorvel::ClearBookmarks() {
  if (FBookmarkDlg != nullptr) FBookmarkDlg->ClearBookmarks();
  UpdateCommandStates(FEditor->GetState());
}

// ---- Page, tabs, wrap, preferences, file information

void TKorvel::PageSetup1Click() {
  TPrintSettings print{FPrintTitle, FPrintPageNumbers};
  if (Ensure(FPageSetupDlg, *this).Execute(*FEditor, print, FEditor->GetFileName())) {
    FPrintTitle = print.Title;
    FPrintPageNumbers = print.PageNumbers;
  }
  FocusText();
}

void TKorvel::TabStops1Click() {
  Ensure(FTabStopDialog, *this).Execute(*FEditor);
  FocusText();
}

void TKorvel::LineWrap1Click() {
  Ensure(FWrapOptionsDialog, *this).Execute(*FEditor);
  FocusText();
}

void TKorvel::MailQuotes1Click() {
  FSettings.MailQuote = FEditor->MailQuote;
  if (Ensure(FPreferencesDlg, *this).Execute(*FEditor, FSettings)) FEditor->MailQuote = FSettings.MailQuote;
  FocusText();
}

void TKorvel::FileInformation1Click() {
  if (FFileInfo == nullptr) FFileInfo = new TFileInfo(this);
  // A file that vanished from disk is reported instead of the dialog.
  Guarded([this] { FFileInfo->Execute(*FEditor); });
}

void TKorvel::ReformatQuotedText1Click() {
  if (FReformatDlg == nullptr) FReformatDlg = new TReformatDlg(this);
  std::string found;
  FEditor->GetQuotePrefix(found);
  const std::optional<TReformatFields> fields = FReformatDlg->Execute(found, FEditor->MailQuote);
  FocusText();
  if (!fields || !TReformatLogic::ConfirmFromHere(FEditor->GetSelMode() != slNone)) return;
  Guarded([&] { FEditor->ReformatQuoted(fields->OldQuote, fields->NewQuote); });
}
