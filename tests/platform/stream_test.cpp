/*
 * Checks memory and file streams through the interface they share: sizes, positions, short reads
 * and the exceptions for reads that cannot be filled. ReadAll rewinds a stream before reading it,
 * whatever earlier calls did to its position. File tests keep their files in a local TempDir,
 * declared before the streams so that it outlives them. The later tests cover opening: error
 * messages, the refusal of things that are not regular files, and locks between two openers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "support/temp_dir.h"

namespace {

// A private directory under TMPDIR with a file helper.
class TempDir : public TTempDir {
 public:
  std::string File(const std::string& name, const std::string& content) const {
    // The qualifier is needed because the Path() declared below hides the base's Path(name).
    const std::string path = TTempDir::Path(name);
    Put(path, content);
    return path;
  }
  const std::string& Path() const { return Dir(); }
};

std::string ReadAll(TStream& s) {
  std::string out(static_cast<size_t>(s.GetSize()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(out.data(), s.GetSize());
  return out;
}

}  // namespace

TEST(MemoryStream, WritesGrowReadsStopAtEnd) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  m.Seek(8);
  m.WriteBuffer("x", 1);  // a gap is zero-filled
  EXPECT_EQ(m.GetSize(), 9);
  // The length is given because the literal contains zero bytes and would otherwise end after
  // "hello".
  EXPECT_EQ(ReadAll(m), std::string("hello\0\0\0x", 9));
  char buf[4];
  m.Seek(7);
  // Two of the nine bytes are left at 7. Read returns the short count, while ReadBuffer throws
  // when it cannot fill the request.
  EXPECT_EQ(m.Read(buf, 4), 2);
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
  EXPECT_THROW(m.Seek(-1), EStreamError);
}

TEST(FileStream, ReadsAtAbsolutePositionsThroughReadAhead) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 300000; ++i) content += static_cast<char>('a' + i % 26);
  TFileStream f(dir.File("a.txt", content), fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(f.GetSize(), 300000);
  // Forward, backward and straddling reads all agree with the file, also across the read-ahead edge.
  for (Longint pos : {0L, 100L, 262143L, 262100L, 299990L, 5000L, 4L}) {
    char buf[64] = {};
    const Longint n = f.ReadAt(pos, buf, 64);
    EXPECT_EQ(n, std::min<Longint>(64, 300000 - pos));
    EXPECT_EQ(std::string(buf, n), content.substr(pos, n)) << pos;
  }
  f.Seek(299999);
  char c;
  EXPECT_EQ(f.Read(&c, 1), 1);
  EXPECT_EQ(f.Read(&c, 1), 0);
}

TEST(FileStream, CreateWriteCopyFrom) {
  TempDir dir;
  TMemoryStream src;
  src.WriteBuffer("0123456789", 10);
  {
    TFileStream f(dir.Path() + "/out.txt", fmCreate);
    // A nonzero count copies from the source's current position, giving 23456 here.
    src.Seek(2);
    EXPECT_EQ(f.CopyFrom(src, 5), 5);
    EXPECT_EQ(f.CopyFrom(src, 0), 10);  // 0 = all of the source from its start
    f.Flush();
  }
  TFileStream g(dir.Path() + "/out.txt", fmOpenRead);
  EXPECT_EQ(ReadAll(g), "234560123456789");
  src.Seek(8);
  // Two bytes remain after 8, so five cannot be supplied.
  EXPECT_THROW(g.CopyFrom(src, 5), EReadError);
}

TEST(FileStream, OpenErrorsNameTheFileAndTheReason) {
  TempDir dir;
  const std::string missing = dir.Path() + "/none.txt";
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\": No such file or directory");
  }
  // POSIX lets a directory be opened for reading, so this refusal needs a check of its own.
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead), EFOpenError);  // a directory is not a text
  EXPECT_THROW(TFileStream(dir.Path() + "/no/such/dir/x", fmCreate), EFCreateError);
}

TEST(FileStream, RegularFileModeRefusesPipesAndDevicesWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end.
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    try {
      TFileStream f(name, fmOpenRead | fmRegularFile | fmShareExclusive);
      ADD_FAILURE() << name << " opened";
    } catch (const EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file \"" + name + "\": it is not a regular file");
    }
  }
  TFileStream regular(dir.File("a.txt", "abc"), fmOpenRead | fmRegularFile | fmShareExclusive);
  char buffer[3];
  EXPECT_EQ(regular.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead | fmRegularFile), EFOpenError);
}

TEST(FileStream, ExclusiveShareModeRefusesASecondLockingOpener) {
  TempDir dir;
  const std::string path = dir.File("locked.txt", "abc");
  TFileStream first(path, fmOpenRead | fmShareExclusive);
  // Both openers are in one process, so a lock held per process would not refuse the second.
  EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareExclusive), EFOpenError);
  EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite), EFOpenError);
  EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyNone));
}
