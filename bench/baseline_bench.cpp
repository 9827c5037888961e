// The yardstick: what this machine can do at all when reading the generated file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "bench_files.h"

static void BM_Baseline_Memchr(benchmark::State& state) {
  const std::string& path = BenchTextFile();
  std::vector<char> buf(1 << 20);
  Longint total = 0;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) {
      benchmark::DoNotOptimize(std::memchr(buf.data(), 0x01, static_cast<size_t>(n)));
      total += n;
    }
    ::close(fd);
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_Baseline_Memchr)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
