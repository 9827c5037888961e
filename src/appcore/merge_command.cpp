// The Merge command's merging of the selected files.
#include "appcore/merge_command.h"

#include <unistd.h>

#include <filesystem>

#include "editor/mail_editor.h"
#include "platform/message_dialog.h"

namespace {

// Shows the message of a uuencoded or compressed merge's result; nothing for success. Details: what
// the failed utility said of itself, shown under the message.
void ReportMergeResult(int Result, const std::string& Name, const std::string& Details = {}) {
  switch (Result) {
    case TMailEditor::imEmpty:
      MessageDlg(MergeEmptyMessage, mtError, mbYes);
      break;
    case TMailEditor::imCancelled:
      MessageDlg(MergeCancelledMessage, mtConfirmation, mbYes);
      break;
    case TMailEditor::imCompressFailed:
      MessageDlg(MergeCompressErrorMessage + Name + (Details.empty() ? "" : "\n\n" + Details), mtError, mbYes);
      break;
    default:
      break;
  }
}

// The working directory for a scope; the previous one comes back at its end.
class TWorkingDirectory {
 public:
  explicit TWorkingDirectory(const std::string& Directory) {
    std::error_code error;
    FPrevious = std::filesystem::current_path(error);
    FEntered = !error && ::chdir(Directory.c_str()) == 0;
  }
  ~TWorkingDirectory() {
    if (FEntered) (void)::chdir(FPrevious.c_str());
  }
  TWorkingDirectory(const TWorkingDirectory&) = delete;
  TWorkingDirectory& operator=(const TWorkingDirectory&) = delete;
  bool Entered() const { return FEntered; }

 private:
  std::filesystem::path FPrevious;
  bool FEntered = false;
};

// The utility runs in the file's directory on the name alone: archivers that keep paths would
// otherwise store the sender's directories in the mailed archive.
int MergeCompressed(TMailEditor& Editor, const std::string& Directory, const std::string& Name, int Compressor,
                    const TCompressUtilityList& Utilities) {
  const TWorkingDirectory inDirectory(Directory);
  const std::string file = inDirectory.Entered() ? Name : JoinPath(Directory, Name);
  if (Editor.CompressRunner != nullptr) Editor.CompressRunner->SetUseTerminal(Utilities.GetTerminal(Compressor));
  return Editor.InsertCompressedFile(Utilities.GetCommandLine(Compressor), Utilities.GetExt(Compressor), file);
}

}  // namespace

void RunMerge(TMailEditor& Editor, const TMergeRequest& Request, const TCompressUtilityList& Utilities) {
  if (Request.Transform == mtCompress && (Request.Compressor < 0 || Request.Compressor >= Utilities.Count())) {
    // Nothing would run for any of the files.
    MessageDlg(MergeNoUtilityMessage, mtError, mbOK);
    return;
  }
  for (const std::string& name : Request.Files) {
    const std::string path = JoinPath(Request.Directory, name);
    switch (Request.Transform) {
      case mtNone:
      case mtOemToAnsi:
        Editor.InsertFile(path, Request.Transform == mtOemToAnsi);
        break;
      case mtUUEncode:
        ReportMergeResult(Editor.InsertUUEncodedFile(path, name), name);
        break;
      case mtMailQuotes:
        Editor.InsertQuotedFile(path);
        break;
      case mtCompress:
      {
        const int result = MergeCompressed(Editor, Request.Directory, name, Request.Compressor, Utilities);
        ReportMergeResult(result, name, Editor.CompressRunner != nullptr ? Editor.CompressRunner->FailureDetails() : "");
      }
        break;
      default:
        break;
    }
  }
}
