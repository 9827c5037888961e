// Which files are a mail program's drafts.
#include "appcore/mail_draft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace {

TEST(MailDraftTest, AFileInATemporaryFolderOrMailModeIsADraft) {
  const std::vector<std::string> folders = {"/run/user/1000/tmp", "/tmp", "/var/tmp/"};
  const struct {
    const char* Name;
    bool Draft;
  } cases[] = {{"/tmp/mutt-host-1000-42-7", true},     {"/tmp/neomutt/draft.eml", true},
               {"/var/tmp/aerc-compose.eml", true},    {"/run/user/1000/tmp/mutt-x", true},
               {"/home/u/letter.txt", false},          {"/tmpfiles/letter.txt", false},
               {"/tmp", false},                        {"/home/u/../../tmp/x", true},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsMailDraft(c.Name, false, folders), c.Draft) << c.Name;
  EXPECT_TRUE(IsMailDraft("/home/u/letter.txt", true, folders));
}

// TMPDIR is set and put back around a test.
class TTmpdirScope {
 public:
  explicit TTmpdirScope(const std::string& Value) {
    const char* old = std::getenv("TMPDIR");
    FHad = old != nullptr;
    if (FHad) FOld = old;
    setenv("TMPDIR", Value.c_str(), 1);
  }
  ~TTmpdirScope() {
    if (FHad) {
      setenv("TMPDIR", FOld.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  bool FHad = false;
  std::string FOld;
};

TEST(MailDraftTest, LinksAreResolvedOnBothSides) {
  TTempDir temp;
  const std::string real = temp.MakeDir("real");
  std::filesystem::create_directory_symlink(real, temp.Path("link"));
  TTempDir::Put(real + "/draft", "");
  // The file reached through a link, the folder given as it is.
  EXPECT_TRUE(IsMailDraft(temp.Path("link") + "/draft", false, {std::filesystem::canonical(real).string()}));
  // The folder given through a link: its resolved form is a temporary folder too.
  const TTmpdirScope tmpdir(temp.Path("link"));
  EXPECT_TRUE(IsMailDraft(std::filesystem::canonical(real).string() + "/draft", false, TemporaryFolders()));
}

TEST(MailDraftTest, TheTemporaryFoldersFollowTmpdir) {
  {
    const TTmpdirScope tmpdir("/srv/scratch/");
    EXPECT_EQ(TemporaryFolders().front(), "/srv/scratch/");
  }
  const TTmpdirScope tmpdir("relative");
  EXPECT_EQ(TemporaryFolders().front(), "/tmp");
}

}  // namespace
