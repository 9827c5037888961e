// TLinesViewer::SaveToFile: the whole text as held, written through the viewer's WriteToStream.
#include "platform/replacing_file.h"
#include "view/lines_viewer.h"

void TLinesViewer::SaveToFile(const std::string& FileName) {
  EnterBusyMode(GetTextSize());
  try {
    TReplacingFile file(FileName);
    WriteToStream(file);
    file.Commit();
  } catch (...) {
    ExitBusyMode();
    throw;
  }
  ExitBusyMode();
}
