/*
 * Makes the benchmarks' input files in a temporary directory that is created on first use and
 * removed when the program ends normally. A request for a file goes through a cache kept for the
 * run: the first one runs a writer, later ones only return the stored path. The writers use fixed
 * seeds and collect their output in blocks of about 1 MiB, so the content repeats from run to run.
 */
#include "bench_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

struct BenchDir {
  std::string path;
  BenchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvel-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot create benchmark directory");
    path = buf.data();
  }
  ~BenchDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// The directory is made by the first call; if that throws, the next call tries again.
BenchDir& Dir() {
  static BenchDir dir;
  return dir;
}

void WriteMailText(const std::string& path, Longint size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  std::mt19937 rng(42);
  static const char* const words[] = {"the", "mail", "editor", "quoted", "text", "of", "a", "message", "and",
                                      "reply", "wrote:", "Korvel", "line", "page", "to", "from", "subject"};
  std::string line;
  std::vector<char> block;
  block.reserve(1 << 20);
  Longint written = 0;
  Longint lineNo = 0;
  while (written < size) {
    line.clear();
    const int length = static_cast<int>(rng() % 121);
    if (rng() % 5 == 0) line += "> ";
    if (rng() % 10 == 0) line += '\t';
    while (static_cast<int>(line.size()) < length) {
      line += words[rng() % (sizeof(words) / sizeof(words[0]))];
      line += rng() % 20 == 0 ? '\t' : ' ';
    }
    // Cuts the last word, or a prefix longer than the drawn length, so the line has exactly that
    // many bytes: length 1 after "> " leaves ">".
    line.resize(static_cast<size_t>(length));
    // Every 600th line is followed by a line holding only a form feed.
    line += (++lineNo % 600 == 0) ? "\n\f\n" : "\n";
    block.insert(block.end(), line.begin(), line.end());
    // Bytes still in the block count too, so the last block goes out as soon as it reaches the
    // wanted size.
    if (block.size() >= (1 << 20) || written + static_cast<Longint>(block.size()) >= size) {
      // Trims only the last block, which makes the file exactly size bytes: with 100 bytes left
      // and 130 in the block, 100 are written.
      const size_t n = static_cast<size_t>(std::min<Longint>(static_cast<Longint>(block.size()), size - written));
      std::fwrite(block.data(), 1, n, f);
      written += static_cast<Longint>(n);
      block.clear();
    }
  }
  std::fclose(f);
}

void WriteUtf8MailText(const std::string& path, Longint size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  std::mt19937 rng(43);
  static const char* const words[] = {
      "Grüße", "aus", "München", "und", "schöne", "Straße", "für", "Ihre", "Nachricht", "über", "das", "Büro",
      "Mädchen", "heißt", "E-Mail-Adresse", "déjà", "très", "à", "été", "répondre", "français", "garçon", "Noël",
      "привет", "письмо", "ответ", "Москва", "спасибо", "вопрос", "сегодня", "Καλημέρα", "ευχαριστώ", "Αθήνα",
      "γράμμα", "日本語", "メール", "東京", "😀", "👍", "—", "–", "„Hallo“", "«oui»", "the", "mail", "reply",
      "wrote:", "Korvel", "to", "from", "https://example.org/stra%C3%9Fe?id=42", "naïve", "coöperate", "Øre"};
  const int wordCount = static_cast<int>(sizeof(words) / sizeof(words[0]));
  std::string line;
  std::string block;
  block.reserve(1 << 20);
  Longint written = 0;
  while (written < size) {
    line.clear();
    // A minimum in bytes, not characters. The line is never cut back to it, as that could split a
    // multi-byte character.
    const int length = static_cast<int>(rng() % 121);
    const unsigned quote = rng() % 20;
    if (quote < 4) line += "> ";
    if (quote == 4) line += ">> ";
    while (static_cast<int>(line.size()) < length) {
      line += words[rng() % static_cast<unsigned>(wordCount)];
      line += rng() % 12 == 0 ? ", " : " ";
    }
    line += '\n';
    block += line;
    if (block.size() >= (1 << 20) || written + static_cast<Longint>(block.size()) >= size) {
      // The block is written whole, so the file may pass size by part of its last line.
      std::fwrite(block.data(), 1, block.size(), f);
      written += static_cast<Longint>(block.size());
      block.clear();
    }
  }
  std::fclose(f);
}

void WriteRandom(const std::string& path, Longint size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  std::mt19937_64 rng(7);
  // 131,072 values of 8 bytes, 1 MiB per block.
  std::vector<std::uint64_t> block(1 << 17);
  Longint written = 0;
  while (written < size) {
    for (auto& v : block) v = rng();
    const size_t n = static_cast<size_t>(std::min<Longint>(static_cast<Longint>(block.size() * 8), size - written));
    std::fwrite(block.data(), 1, n, f);
    written += static_cast<Longint>(n);
  }
  std::fclose(f);
}

}  // namespace

Longint BenchTextSize() {
  const char* big = std::getenv("KORVEL_BENCH_BIG");
  return (big && std::string(big) == "1") ? (Longint(1) << 30) : (Longint(64) << 20);
}

const std::string& BenchTextFile() {
  static const std::string given = [] {
    const char* name = std::getenv("KORVEL_BENCH_TEXT");
    return std::string(name != nullptr ? name : "");
  }();
  return given.empty() ? BenchMailFile(BenchTextSize()) : given;
}

namespace {

// The file Name (made by Write with Size bytes on first use) inside the benchmark directory.
const std::string& MadeOnce(const std::string& Name, Longint Size, void (*Write)(const std::string&, Longint)) {
  // Map nodes stay where they are, so returned references remain valid as more files are added.
  static std::map<std::string, std::string> files;
  auto it = files.find(Name);
  if (it != files.end()) return it->second;
  std::string p = Dir().path + "/" + Name;
  // Recorded only after the writer returns; if it throws, the next call writes the file again.
  Write(p, Size);
  return files.emplace(Name, p).first->second;
}

}  // namespace

const std::string& BenchMailFile(Longint Size) {
  // The size is part of the name, so each size gets its own file and cache entry.
  return MadeOnce("mail-" + std::to_string(Size) + ".txt", Size, WriteMailText);
}

const std::string& BenchUtf8MailFile() {
  static const std::string path = [] {
    std::string p = Dir().path + "/mail-utf8.txt";
    WriteUtf8MailText(p, BenchTextSize());
    return p;
  }();
  return path;
}

const std::string& BenchRandomFile(Longint Size) {
  return MadeOnce("random-" + std::to_string(Size) + ".bin", Size, WriteRandom);
}

// The same Name gives the same path each time, so callers that reuse one must expect the earlier
// file.
std::string BenchTempPath(const std::string& Name) { return Dir().path + "/" + Name; }
