#pragma once
// The Merge command after its dialog was confirmed, without Qt: each selected file merged into the
// editor, in list order, through the chosen transform, with the messages of the uuencoded and
// compressed merges. An exception (a file that cannot be read, a run's parameter file) ends the
// command; the files after it are not merged.
#include <string>
#include <vector>

#include "appcore/compress_utility.h"
#include "appcore/merge_dialog_rules.h"

class TMailEditor;

inline constexpr const char* MergeEmptyMessage = "File is Empty! - not encoded";
inline constexpr const char* MergeCancelledMessage = "Cancelled on user request";
inline constexpr const char* MergeCompressErrorMessage = "Error compressing ";
inline constexpr const char* MergeNoUtilityMessage = "No compression utility is selected";

struct TMergeRequest {
  std::string Directory;           // the directory the names are in
  std::vector<std::string> Files;  // the names, in list order
  int Transform = mtNone;          // TMergeTransform
  int Compressor = -1;             // the utility's index in the list, for mtCompress
};

// Merges the files of Request into Editor. The compressed merge runs Utilities' entry
// Request.Compressor; none, or one out of range, merges nothing and says MergeNoUtilityMessage once.
void RunMerge(TMailEditor& Editor, const TMergeRequest& Request, const TCompressUtilityList& Utilities);
