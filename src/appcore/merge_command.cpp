// The Merge command's merging of the selected files.
#include "appcore/merge_command.h"

#include "editor/mail_editor.h"
#include "platform/message_dialog.h"

namespace {

// Shows the message of a uuencoded or compressed merge's result; nothing for success.
void ReportMergeResult(int Result, const std::string& Name) {
  switch (Result) {
    case TMailEditor::imEmpty:
      MessageDlg(MergeEmptyMessage, mtError, mbYes);
      break;
    case TMailEditor::imCancelled:
      MessageDlg(MergeCancelledMessage, mtConfirmation, mbYes);
      break;
    case TMailEditor::imCompressFailed:
      MessageDlg(MergeCompressErrorMessage + Name, mtError, mbYes);
      break;
    default:
      break;
  }
}

int MergeCompressed(TMailEditor& Editor, const std::string& Path, int Compressor,
                    const TCompressUtilityList& Utilities) {
  if (Compressor < 0 || Compressor >= Utilities.Count()) return TMailEditor::imCompressFailed;
  return Editor.InsertCompressedFile(Utilities.GetCommandLine(Compressor), Utilities.GetExt(Compressor), Path);
}

}  // namespace

void RunMerge(TMailEditor& Editor, const TMergeRequest& Request, const TCompressUtilityList& Utilities) {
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
        ReportMergeResult(MergeCompressed(Editor, path, Request.Compressor, Utilities), name);
        break;
      default:
        break;
    }
  }
}
