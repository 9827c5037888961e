/*
 * Converts file names with Qt's file name encoding and cuts paths at the last '/'.
 */
#include "platform/qt/qt_file_name.h"

#include <QFile>

QString FileNameToQString(const std::string& FileName) {
  return QFile::decodeName(QByteArray(FileName.data(), static_cast<qsizetype>(FileName.size())));
}

std::string QStringToFileName(const QString& Name) {
  return QFile::encodeName(Name).toStdString();
}

std::string DirectoryPart(const std::string& Path) {
  const size_t slash = Path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  // "/etc" has its slash at 0, where substr would give "".
  return slash == 0 ? std::string("/") : Path.substr(0, slash);
}
