#pragma once
// Temporary file names for runs of external programs (the parameter file, the archive being made).
#include <string>

// The program's private temporary directory: made on first use under TMPDIR (default /tmp) with mode
// 0700, made again when it has disappeared, and removed with its contents when the program ends.
// Raises EFCreateError when it cannot be made.
std::string TempDirectory();

// A new name "~KVT" + four upper-case hexadecimal digits + ".TMP" inside TempDirectory(). The digits
// count up from 0001 over the program's run (after FFFF they start again at 0001). No file is
// created or looked for: the directory is the program's own.
std::string TempFileName();
