/*
 * Translates between a TFileEditor and the plain fields of the dialog. Fill reads the attributes
 * and current size from the editor, and the time stamp and saved size from the disk when the
 * editor has a file name; Apply writes back the attributes alone. The two formatters open the
 * user's locale for a single call and free it again, so the process-wide locale is never changed.
 */
#include "appcore/file_info_dialog.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstdlib>

#include "editor/file_editor.h"
#include "platform/exceptions.h"

namespace {

constexpr const char* kNotSaved = "<not saved>";

// A locale of the user's for Category (named from LC_ALL, the category's variable, LANG), or nullptr.
locale_t UserLocale(int Mask, const char* Variable) {
  for (const char* name : {"LC_ALL", Variable, "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is set and not empty decides. If newlocale does not know its value,
    // the answer is nullptr and the later variables are not tried. A locale returned here belongs
    // to the caller, who must free it.
    if (value != nullptr && value[0] != '\0') return ::newlocale(Mask, value, static_cast<locale_t>(nullptr));
  }
  return static_cast<locale_t>(nullptr);
}

}  // namespace

std::string TFileInfoLogic::FormatBytes(Longint Bytes) {
  std::string separator = ",";
  if (const locale_t locale = UserLocale(LC_NUMERIC_MASK, "LC_NUMERIC"); locale != static_cast<locale_t>(nullptr)) {
    const char* own = ::nl_langinfo_l(THOUSEP, locale);
    // Copied into the string before freelocale, because the text at own belongs to the locale.
    if (own != nullptr && own[0] != '\0') separator = own;
    ::freelocale(locale);
  }
  const std::string digits = std::to_string(Bytes < 0 ? 0 : Bytes);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: 1234567 gets one at i = 1
    // (6 left) and at i = 4 (3 left), giving 1,234,567. The test i > 0 keeps 123456 from starting
    // with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped + " bytes";
}

std::string TFileInfoLogic::FormatTimeStamp(std::time_t Time) {
  std::tm local{};
  ::localtime_r(&Time, &local);
  char buffer[256];
  size_t n = 0;
  if (const locale_t locale = UserLocale(LC_TIME_MASK, "LC_TIME"); locale != static_cast<locale_t>(nullptr)) {
    n = ::strftime_l(buffer, sizeof buffer, "%a, %d %B %Y %H:%M:%S", &local, locale);
    ::freelocale(locale);
  } else {
    const locale_t c = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    n = ::strftime_l(buffer, sizeof buffer, "%a, %d %B %Y %H:%M:%S", &local, c);
    ::freelocale(c);
  }
  // Built from the returned length, since strftime_l answers 0 and leaves the buffer unspecified
  // when the text does not fit; the result is then empty.
  return std::string(buffer, n);
}

TFileInfoFields TFileInfoLogic::Fill(TFileEditor& Editor) {
  TFileInfoFields f;
  f.CurrentSize = FormatBytes(Editor.GetTextSize());
  // A negative value counts as no attributes; tested as it is, -1 would have every bit set and
  // tick all four boxes.
  const int attributes = Editor.FileAttributes < 0 ? 0 : Editor.FileAttributes;
  f.ReadOnly = (attributes & faReadOnly) != 0;
  f.Hidden = (attributes & faHidden) != 0;
  f.SystemFile = (attributes & faSysFile) != 0;
  f.Archived = (attributes & faArchive) != 0;
  const std::string& name = Editor.GetFileName();
  if (name.empty()) {
    f.FileName = "<Untitled>";
    f.LastModified = kNotSaved;
    f.LastSavedSize = kNotSaved;
    return f;
  }
  f.FileName = name;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) throw EFOpenError("Cannot access " + name);
  f.LastModified = FormatTimeStamp(st.st_mtime);
  f.LastSavedSize = FormatBytes(static_cast<Longint>(st.st_size));
  return f;
}

void TFileInfoLogic::Apply(const TFileInfoFields& Fields, TFileEditor& Editor) {
  // The value is built anew from the four boxes, so any other bit the editor held is dropped.
  Editor.FileAttributes = (Fields.ReadOnly ? faReadOnly : 0) | (Fields.Hidden ? faHidden : 0) |
                          (Fields.SystemFile ? faSysFile : 0) | (Fields.Archived ? faArchive : 0);
}
