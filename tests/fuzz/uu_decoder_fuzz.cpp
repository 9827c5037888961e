// Fuzz target of the uudecoder: arbitrary text must never crash it or make it touch memory outside its
// buffers (AddressSanitizer watches), and every file it creates must be a plain file inside the chosen
// output directory, with no partial or temporary file left behind.
//
// The first byte of an input picks the variant: bit 0 lays the text out with a wrapping store (the
// layout path), bits 1 to 3 cancel through the progress event after that many lines (0 = never). The
// rest is the text.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "support/test_canvas.h"
#include "textstore/text_stream.h"
#include "uucodec/uu_decoder.h"

namespace {

[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "uu_decoder_fuzz: %s\n", What.c_str());
  std::abort();
}

std::vector<std::string> Entries(const std::string& Dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(Dir.c_str());
  if (d == nullptr) Fail("cannot list " + Dir);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// A private scratch area: Root holds only the output directory and the working directory, both empty
// between inputs.
struct TScratch {
  std::string Root;
  std::string Out;
  std::string Work;
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-uu-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    Root = pattern;
    Out = Root + "/out";
    Work = Root + "/cwd";
    if (::mkdir(Out.c_str(), 0700) != 0 || ::mkdir(Work.c_str(), 0700) != 0) Fail("mkdir");
    // A relative name that escaped OutputDirectory would land here.
    if (::chdir(Work.c_str()) != 0) Fail("chdir");
  }
  ~TScratch() {
    if (::chdir("/") == 0) {
      std::error_code ignored;
      std::filesystem::remove_all(Root, ignored);
    }
  }
};

TScratch& Scratch() {
  static TScratch scratch;
  return scratch;
}

// Everything created must be a regular file directly inside Out, named as a begin line announced it
// (anything else is a temporary file left behind); afterwards Out is emptied again.
void CheckAndClean(const TScratch& S, const std::set<std::string>& Offered) {
  const auto root = Entries(S.Root);
  if (root.size() != 2) Fail("something was created beside the output directory");
  if (!Entries(S.Work).empty()) Fail("something was created in the working directory");
  for (const auto& name : Entries(S.Out)) {
    const std::string path = S.Out + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) Fail("not a plain file: " + name);
    if (Offered.count(name) == 0) Fail("a file no begin line announced: " + name);
    if (::unlink(path.c_str()) != 0) Fail("cannot remove " + name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TScratch& scratch = Scratch();
  const std::uint8_t variant = Size > 0 ? Data[0] : 0;
  const std::string text(reinterpret_cast<const char*>(Data) + (Size > 0 ? 1 : 0), Size > 0 ? Size - 1 : 0);

  TTestCanvas canvas;
  TTextStream store;
  store.SetCanvas(&canvas);
  if (variant & 1) store.MaxWidth = 8 * 20;  // 20 characters of the test canvas: decoded alike
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(text.data(), static_cast<Longint>(text.size()));
  store.AttachStream(std::move(stream));

  TUUDecoder decoder;
  decoder.OutputDirectory = scratch.Out;
  const int cancelAt = (variant >> 1) & 7;
  int lines = 0;
  std::set<std::string> offered;
  decoder.OnStartDecode = [&](TUUDecoder&, std::string& Name, bool&) {
    if (Name.empty() || Name.find('/') != std::string::npos || Name == "." || Name == "..") {
      Fail("a name that is not a plain file name was offered: " + Name);
    }
    const auto isControl = [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; };
    if (std::any_of(Name.begin(), Name.end(), isControl)) Fail("a name with control bytes was offered: " + Name);
    offered.insert(Name);
  };
  decoder.OnBlockDecode = [&](TUUBase&, Longint, bool& Cancelled) {
    if (cancelAt != 0 && ++lines == cancelAt) Cancelled = true;
  };
  decoder.OnEndDecode = [&](TUUDecoder&, TUdStates State, TUUErrors Error, const std::string&) {
    if (State < udSearching || State > udComplete) Fail("end state out of range");
    switch (Error) {
      case ueNone:
      case ueFileSum:
      case ueSectionSum:
      case ueDamaged:
      case ueIncomplete:
        if (State == udSearching) Fail("a file reported that was never started");
        break;
      case ueNoFileName:
        if (State != udSearching) Fail("a begin line without a name left a file started");
        break;
      default:
        Fail("error out of range");
    }
    // Only a matching file checksum (udComplete) may clear a missing end line.
    if ((State == udDecoding || State == udGap || State == udSumInBody) && Error != ueIncomplete &&
        Error != ueFileSum) {
      Fail("a file without its end line reported as whole");
    }
  };
  try {
    decoder.Decode(store, 0);
  } catch (const Exception& e) {
    // Valid plain names inside a private, empty directory are always creatable: nothing may fail.
    Fail(std::string("Decode raised: ") + e.what());
  }
  CheckAndClean(scratch, offered);
  return 0;
}
