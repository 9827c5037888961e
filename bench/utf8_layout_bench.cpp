// Layout of UTF-8 mail text with word wrap at 600 pixels, as BM_NextLine_Wrap600 lays out ASCII: German
// (about 5 % of the bytes non-ASCII), Russian (two-byte letters) and Japanese (three-byte wide
// characters with ASCII spaces and punctuation now and then).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_files.h"
#include "layout_bench.h"
#include "platform/file_stream.h"
#include "support/test_canvas.h"
#include "textstore/text_stream.h"

namespace {

enum TScript { sLatin, sCyrillic, sCjk };

const std::vector<const char*>& WordsOf(TScript Script) {
  static const std::vector<const char*> latin = {
      "die", "Mail", "mit", "Grüßen", "und", "der", "Text", "über", "eine", "Nachricht", "schrieb:", "für",
      "Straße", "heute", "wir", "Antwort", "Zeile", "Seite", "von", "an", "Betreff", "nicht", "gehört", "Größe"};
  static const std::vector<const char*> cyrillic = {
      "письмо", "и", "текст", "сообщения", "ответ", "строка", "страница", "от", "кому", "тема", "привет",
      "мир", "редактор", "цитата", "написал:", "в", "на", "это"};
  static const std::vector<const char*> cjk = {
      "日本語の", "メール", "本文", "返信", "引用された", "テキスト", "行", "ページ", "件名", "差出人", "宛先",
      "編集者", "です。", "、", "東京"};
  return Script == sLatin ? latin : Script == sCyrillic ? cyrillic : cjk;
}

// Lines of 0 to about 120 characters, quoted now and then, a form feed every 600 lines, as the ASCII
// benchmark text; Japanese words are joined without spaces mostly.
void WriteScriptText(const std::string& Path, TScript Script, Longint Size) {
  std::FILE* f = std::fopen(Path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot create " + Path);
  std::mt19937 rng(42);
  const std::vector<const char*>& words = WordsOf(Script);
  std::string block;
  Longint written = 0, lineNo = 0;
  while (written < Size) {
    std::string line;
    const int characters = static_cast<int>(rng() % 121);
    if (rng() % 5 == 0) line += "> ";
    int shown = 0;
    while (shown < characters) {
      const std::string word = words[rng() % words.size()];
      line += word;
      shown += Script == sCjk ? static_cast<int>(word.size() / 3) : static_cast<int>(word.size());
      if (Script != sCjk || rng() % 6 == 0) {
        line += ' ';
        ++shown;
      }
    }
    line += (++lineNo % 600 == 0) ? "\n\f\n" : "\n";
    block += line;
    if (block.size() >= (1u << 20)) {
      const size_t n = static_cast<size_t>(std::min<Longint>(static_cast<Longint>(block.size()), Size - written));
      std::fwrite(block.data(), 1, n, f);
      written += static_cast<Longint>(n);
      block.clear();
    }
  }
  std::fclose(f);
}

const std::string& ScriptFile(TScript Script) {
  static std::string paths[3];
  std::string& path = paths[Script];
  if (path.empty()) {
    path = BenchTempPath(Script == sLatin ? "utf8-latin.txt" : Script == sCyrillic ? "utf8-cyrillic.txt" : "utf8-cjk.txt");
    WriteScriptText(path, Script, BenchTextSize());
  }
  return path;
}

void LayOutScript(benchmark::State& state, TScript Script) {
  TTestCanvas canvas(96);  // before the store, which measures with it until the end
  auto store = std::make_unique<TTextStream>();
  store->SetEncoding(teUtf8);
  store->AttachStream(std::make_unique<TFileStream>(ScriptFile(Script), fmOpenRead | fmShareDenyNone));
  store->SetCanvas(&canvas);
  store->MaxWidth = 600;
  LayOutEveryLine(state, *store);
}

void BM_NextLine_Wrap600_Utf8Latin(benchmark::State& state) { LayOutScript(state, sLatin); }
BENCHMARK(BM_NextLine_Wrap600_Utf8Latin)->Unit(benchmark::kMillisecond);

void BM_NextLine_Wrap600_Utf8Cyrillic(benchmark::State& state) { LayOutScript(state, sCyrillic); }
BENCHMARK(BM_NextLine_Wrap600_Utf8Cyrillic)->Unit(benchmark::kMillisecond);

void BM_NextLine_Wrap600_Utf8Cjk(benchmark::State& state) { LayOutScript(state, sCjk); }
BENCHMARK(BM_NextLine_Wrap600_Utf8Cjk)->Unit(benchmark::kMillisecond);

}  // namespace
