// The window's Merge and Tools commands: the Merge File dialog and the merging of the chosen files,
// and the Compression Utilities dialog over the settings' utility list. Both dialogs are made on
// first use and kept; what they check and change is in src/appcore.
#include "app/compress_dialog.h"
#include "app/korvel_window.h"
#include "app/merge_dialog.h"
#include "appcore/compress_dialog_rules.h"
#include "appcore/kvrun_compress_runner.h"
#include "appcore/merge_command.h"

void TKorvel::Merge1Click() {
  if (FMergeDialog == nullptr) {
    FMergeDialog = new TMergeDialog(this);
    FMergeDialog->OnHelp = [this](int Context) { ShowHelpContext(Context); };
  }
  TMergeDialog& dialog = *FMergeDialog;
  const TCompressUtilityList utilities = UtilityListOf(FSettings.CompressUtilities);
  dialog.Prepare(MergeStartDirectory(FSettings.MergeDir, DefaultMergeDirectory()), utilities,
                 FSettings.DefaultCompressor);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  FocusText();
  if (!confirmed) return;
  FSettings.MergeDir = dialog.Directory();
  const TMergeRequest request{dialog.Directory(), dialog.SelectedFiles(), dialog.Transform(),
                              dialog.CompressorIndex()};
  if (request.Transform == mtCompress) FSettings.DefaultCompressor = request.Compressor;
  if (!FCompressRunner) FCompressRunner = std::make_unique<TKvrunCompressRunner>();
  FEditor->CompressRunner = FCompressRunner.get();
  Guarded([&] { RunMerge(*FEditor, request, utilities); });
}

void TKorvel::Compression1Click() {
  if (FCompressDlg == nullptr) {
    FCompressDlg = new TCompressDlg(this);
    FCompressDlg->OnHelp = [this](int Context) { ShowHelpContext(Context); };
  }
  TCompressUtilityList utilities = UtilityListOf(FSettings.CompressUtilities);
  const int last = FSettings.DefaultCompressor;
  const std::string chosen = last >= 0 && last < utilities.Count() ? utilities.GetName(last) : std::string();
  if (FCompressDlg->Edit(utilities)) {
    FSettings.CompressUtilities = EntriesOf(utilities);
    // The utility used last keeps its place in the new order, or none when it went.
    FSettings.DefaultCompressor = chosen.empty() ? -1 : utilities.IndexOf(chosen);
  }
  FocusText();
}
