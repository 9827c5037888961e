#pragma once
// File names between the file system and the interface. A name is bytes on disk; the interface shows
// it through the file system's encoding (UTF-8 on Linux), never as Windows-1252 like the text.
#include <QString>
#include <string>

QString FileNameToQString(const std::string& FileName);
// A name the user chose or typed, as the bytes the file system expects.
std::string QStringToFileName(const QString& Name);
// The directory part without its trailing '/' ("" for a bare name, "/" for the root).
std::string DirectoryPart(const std::string& Path);
