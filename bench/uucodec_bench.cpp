// The UU codec on 64 MiB of random bytes: encoding a file into an editable store and decoding the
// encoded text back into a file. Throughput counts the raw file's bytes, so the two compare with
// each other and with sharutils (bench/uu_peers.sh runs both on one file).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_files.h"
#include "platform/file_stream.h"
#include "support/test_canvas.h"
#include "textstore/edit_stream.h"
#include "textstore/text_stream.h"
#include "uucodec/uu_decoder.h"
#include "uucodec/uu_encoder.h"

namespace {

constexpr Longint kRawSize = Longint(64) << 20;

// The raw file: KORVEL_UU_BENCH_FILE when set (so that a peer can be timed on the very same bytes),
// else the generated random file.
const std::string& RawFile() {
  static const std::string path = [] {
    const char* given = std::getenv("KORVEL_UU_BENCH_FILE");
    return given && *given ? std::string(given) : BenchRandomFile(kRawSize);
  }();
  return path;
}

Longint RawSize() {
  return static_cast<Longint>(std::filesystem::file_size(RawFile()));
}

// The raw file uuencoded by us, written out once as a text file.
const std::string& EncodedFile() {
  static const std::string path = [] {
    const std::string p = BenchTempPath("uu-encoded.txt");
    TEditStream store;
    bool cancel = false;
    TUUEncoder().Encode(RawFile(), "random.bin", store, 0, cancel);
    TFileStream out(p, fmCreate);
    store.CopyToStream(out, 0, store.Size());
    return p;
  }();
  return path;
}

void BM_UUEncode(benchmark::State& state) {
  const std::string& raw = RawFile();
  Longint total = 0;
  for (auto _ : state) {
    TEditStream store;
    TUUEncoder encoder;
    bool cancel = false;
    benchmark::DoNotOptimize(encoder.Encode(raw, "random.bin", store, 0, cancel));
    total += RawSize();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_UUEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UUDecode(benchmark::State& state) {
  const std::string& encoded = EncodedFile();
  const std::string outDir = BenchTempPath("uu-decoded");
  std::filesystem::create_directories(outDir);
  Longint total = 0;
  for (auto _ : state) {
    TTestCanvas canvas;
    TTextStream store;
    store.SetCanvas(&canvas);
    store.AttachStream(std::make_unique<TFileStream>(encoded, fmOpenRead | fmShareDenyNone));
    TUUDecoder decoder;
    decoder.OutputDirectory = outDir;
    decoder.Decode(store, 0);
    if (decoder.State() != udComplete || decoder.Error() != ueNone) state.SkipWithError("decode failed");
    total += RawSize();
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_UUDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
