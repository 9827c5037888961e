// TLinesViewer::SaveToFile: the whole text as held, written through the viewer's WriteToStream.
#include "platform/replacing_file.h"
#include "view/busy_scope.h"
#include "view/lines_viewer.h"

void TLinesViewer::SaveToFile(const std::string& FileName) {
  const TBusyScope busy(*this, GetTextSize());
  TReplacingFile file(FileName);
  WriteToStream(file);
  file.Commit();
}
