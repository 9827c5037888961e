#pragma once
// What the Merge File dialog decides, without Qt: the file list of a directory under a filter mask,
// the drives (the mounted file systems), the directory it starts in, the typed-name takeover and the
// transform's controls. The Qt form only shows these and collects the user's choices.
#include <string>
#include <vector>

// The transforms in the order of the dialog's radio items ("N&one" .. "&Compress").
enum TMergeTransform { mtNone, mtOemToAnsi, mtUUEncode, mtMailQuotes, mtCompress };

// The filter combo box's entries: caption and mask, from "Caption|Mask|Caption|Mask...".
struct TFileFilter {
  std::string Caption;
  std::string Mask;
};
inline constexpr const char* MergeFilterText = "All files (*.*)|*.*|Text Files (*.txt)|*.txt";
std::vector<TFileFilter> ParseFileFilter(const std::string& Text);

// Whether Name is a mask for the file list rather than a file: it holds "*" or "?".
bool IsFileMask(const std::string& Name);
// Whether Name matches Mask. A mask may list several patterns separated by ';'; letter case is ignored
// (README.TXT is a text file); "*.*" matches every name, also one without a dot.
bool MatchesFileMask(const std::string& Name, const std::string& Mask);
// The plain files of Directory (symbolic links to files included) whose names match Mask, sorted by
// name; names starting with '.' (hidden files) are left out. Empty when the directory cannot be read.
std::vector<std::string> ListMergeFiles(const std::string& Directory, const std::string& Mask);
// The subdirectories of Directory (hidden ones left out), sorted by name.
std::vector<std::string> ListSubdirectories(const std::string& Directory);

// The drive list: the mount points of the mounted file systems in MountTable (a file in the format of
// /proc/self/mounts), without the kernel's pseudo file systems (proc, sysfs, cgroup, devtmpfs ...),
// anything at or under /dev, /sys or /proc, and the memory file systems under /run but /run/media;
// each once, sorted, "/" first. When the table cannot be read the list is just "/".
std::vector<std::string> MountedDrives(const std::string& MountTable = "/proc/self/mounts");
// The drive of Drives that holds Directory: the longest mount point that is Directory or one of its
// parents ("/" when none is).
std::string DriveOfDirectory(const std::string& Directory, const std::vector<std::string>& Drives);

// The directory the dialog opens in: MergeDir when it names an existing directory, else Fallback.
std::string MergeStartDirectory(const std::string& MergeDir, const std::string& Fallback);
// The fallback: the user's home directory ($HOME), else the current directory.
std::string DefaultMergeDirectory();

// The utility selected at first: Default when it indexes one of Count utilities, else -1 (none).
int InitialCompressorIndex(int Default, int Count);
// The utility list is enabled exactly while the transform is "&Compress".
inline bool CompressListEnabled(int Transform) { return Transform == mtCompress; }

// The typed-name takeover, in its two halves around the directory change.
// First half: the edit's text split at its last '/' into a directory (relative to CurrentDirectory
// unless absolute; empty when the text names none) and the name alone, which goes back into the edit.
struct TTypedName {
  std::string Directory;
  std::string Name;
};
TTypedName SplitTypedName(const std::string& Text, const std::string& CurrentDirectory);

// Second half, on the file list of the directory now shown: the item equal to Name (exact, letter case
// counts) is selected and every item before it deselected; the walk stops there. Message is Name +
// " does not exist" when nothing matched and Name is not empty, no mask, and names nothing that exists
// in Directory; otherwise empty.
struct TTypedNameMatch {
  int Selected = -1;   // the matching item, -1 for none
  int Deselect = 0;    // items 0 .. Deselect - 1 are deselected (the whole list when nothing matched)
  std::string Message;
};
TTypedNameMatch MatchTypedName(const std::string& Name, const std::vector<std::string>& Items,
                               const std::string& Directory);

// The names to merge: the selected items, in list order.
std::vector<std::string> SelectedInListOrder(const std::vector<std::string>& Items,
                                             const std::vector<bool>& Selected);

// The path of Name in Directory ("/" joined once; an absolute Name stays as it is).
std::string JoinPath(const std::string& Directory, const std::string& Name);
