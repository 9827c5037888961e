#pragma once
// A mail program's draft: a file that a mail program (mutt, neomutt, aerc) hands to the editor and
// takes back once it ends. Such a file is short-lived, so it keeps no .BAK copy beside it and takes no
// place in the recent-files list, and it is edited with the mail line length and quote prefix of the
// settings.
#include <string>
#include <vector>

// The folders temporary files live in: $TMPDIR (when absolute), /tmp and /var/tmp, each as given and
// with its links resolved.
std::vector<std::string> TemporaryFolders();

// Whether FileName (an absolute path) is a draft: MailMode (the -M option) is on, or the file lies in
// one of Folders or below one.
bool IsMailDraft(const std::string& FileName, bool MailMode, const std::vector<std::string>& Folders);
