#pragma once
// What the layout benchmarks share: laying out every display line of a store, once per iteration.
#include <benchmark/benchmark.h>

#include "textstore/lines_buffer.h"

inline void LayOutEveryLine(benchmark::State& State, TLinesBuffer& Store) {
  Longint total = 0;
  for (auto _ : State) {
    Longint pos = 0, width = 0, count = 0, lines = 0;
    while (pos < Store.Size()) {
      Store.NextLine(pos, width, count);
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
    total += Store.Size();
  }
  State.SetBytesProcessed(total);
}
