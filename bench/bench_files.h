#pragma once
// Generated benchmark data: mail-like text (lines of 0 to 120 characters, tabs, some form feeds) in a
// temporary directory, 64 MiB by default or 1 GiB when KORVEL_BENCH_BIG=1. Files are made once per run
// and removed at exit.
#include <string>

#include "platform/types.h"

// Size of the generated text in bytes, as chosen by KORVEL_BENCH_BIG.
Longint BenchTextSize();
// Path of the generated mail-like text of BenchTextSize() bytes (made on first call), or of the file
// KORVEL_BENCH_TEXT names, so that the program can be timed on the very bytes the benchmarks use.
const std::string& BenchTextFile();
// Path of a generated mail-like text of Size bytes (made on first call; BenchTextFile is one of them).
const std::string& BenchMailFile(Longint Size);
// Path of generated UTF-8 mail text of about BenchTextSize() bytes (made on first call): German,
// French, Russian and Greek words with some Japanese, emoji, typographic quotes and dashes, quoted
// lines, URLs and hyphenated words; lines end with LF and never cut a character.
const std::string& BenchUtf8MailFile();
// Path of a generated file of Size bytes of another kind ("random" bytes), made on first call.
const std::string& BenchRandomFile(Longint Size);
// A fresh path inside the benchmark directory (not created).
std::string BenchTempPath(const std::string& Name);
