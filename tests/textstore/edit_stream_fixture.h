#pragma once
// A TEditStream over a temporary file, with helpers that read its text both ways (through the window
// and through the piece list).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "textstore/edit_stream.h"

class EditStreamFileTest : public ::testing::Test {
 protected:
  EditStreamFileTest() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvel-edit-XXXXXX";
    FDir = ::mkdtemp(pattern.data());
  }
  ~EditStreamFileTest() override { std::system(("rm -rf '" + FDir + "'").c_str()); }

  // Writes Content to a new file and attaches it to FStore.
  void Attach(const std::string& Content) {
    const std::string path = FDir + "/text" + std::to_string(++FFiles) + ".txt";
    std::ofstream(path, std::ios::binary) << Content;
    FStore.AttachStream(std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite));
  }

  // The text through the window (ReadText).
  std::string Text() {
    std::string out(static_cast<size_t>(FStore.Size()), '\0');
    const Longint n = FStore.ReadText(out.data(), 0, FStore.Size());
    out.resize(static_cast<size_t>(n));
    return out;
  }
  // The text through the piece list (CopyToStream, which commits the pending edit).
  std::string Copied() {
    TMemoryStream dest;
    FStore.CopyToStream(dest, 0, FStore.Size());
    return std::string(dest.Memory(), static_cast<size_t>(dest.GetSize()));
  }
  void Type(Longint Pos, const std::string& Chars) {
    for (size_t i = 0; i < Chars.size(); ++i) FStore.InsertText(&Chars[i], Pos + static_cast<Longint>(i), 1);
  }
  void Insert(Longint Pos, const std::string& S) {
    FStore.InsertText(S.data(), Pos, static_cast<Longint>(S.size()));
  }

  std::string FDir;
  int FFiles = 0;
  TEditStream FStore;
};
