/*
 * Times ReadProjectHeader on the 100,000-room report against a plain search for the room label
 * over the same bytes. Each benchmark fetches the shared text before its loop, so making it is not
 * timed, and checks its last result afterwards. A wrong count marks the run as failed, which keeps
 * its time out of the ratio.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "core/gbk.h"
#include "ratio_main.h"
#include "report/report_header.h"
#include "report_maker.h"

namespace hestrel::bench {
namespace {

constexpr int kRooms = 100'000;

void ReadHeader(benchmark::State& state) {
    const std::string& text = hundredThousandRooms();
    std::int32_t nextRoom = 0;
    for (auto _ : state) {
        nextRoom = ReadProjectHeader(text, ProjectRecord{}).nextRoom;
        benchmark::DoNotOptimize(nextRoom);
    }
    // The header reading gives the number of the room to enter next: 100,001 after 100,000 closed
    // rooms.
    if (nextRoom != kRooms + 1) state.SkipWithError("wrong room count");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadHeader)->Unit(benchmark::kMillisecond);

// Baseline: one pass over the same bytes for the room header label.
void ReadHeaderBaseline(benchmark::State& state) {
    const std::string_view text = hundredThousandRooms();
    const std::string label = gbk::fromUtf8("房间编号:");
    int rooms = 0;
    for (auto _ : state) {
        rooms = 0;
        // The search resumes just past each match, so every label is counted once and the whole
        // text is scanned.
        for (size_t at = text.find(label); at != std::string_view::npos;
             at = text.find(label, at + label.size())) {
            ++rooms;
        }
        benchmark::DoNotOptimize(rooms);
    }
    if (rooms != kRooms) state.SkipWithError("wrong room count");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadHeaderBaseline)->Unit(benchmark::kMillisecond);

const RegisterRatio readHeaderRatio({"read header, 100,000 rooms", "ReadHeader",
                                     "ReadHeaderBaseline", 3.0});

}  // namespace
}  // namespace hestrel::bench
