/*
 * Times two depths of reading the 100,000-room report against a memchr line count over the same
 * bytes. FindRooms indexes the room blocks and parses just their header lines; ReadRooms indexes
 * them too, then reads each block in full. Both index afresh in every iteration, so that cost is
 * part of both ratios.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "report_maker.h"
#include "ratio_main.h"
#include "report/report_rooms.h"

namespace hestrel::bench {
namespace {

// Must equal the room count that hundredThousandRooms generates, or the checks after the loops
// fail.
constexpr int kRooms = 100'000;

// Baseline: counting the report's lines with memchr over the same bytes.
void CountLinesBaseline(benchmark::State& state) {
    const std::string& text = hundredThousandRooms();
    size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        const char* at = text.data();
        const char* end = text.data() + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', end - at)))) {
            ++lines;
            // Steps past the newline just found; without it memchr would return the same one
            // forever. At the end of the text the length is zero and memchr returns null, which
            // ends the loop.
            ++at;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(CountLinesBaseline)->Unit(benchmark::kMillisecond);

// The room blocks and the texts of their room header lines.
void FindRooms(benchmark::State& state) {
    const std::string& text = hundredThousandRooms();
    size_t rooms = 0;
    for (auto _ : state) {
        const RoomIndex index = indexRooms(text);
        rooms = 0;
        for (const RoomBlock& block : index.blocks) {
            const std::string_view line = std::string_view(text).substr(
                block.headerBegin, block.headerEnd - block.headerBegin);
            // Adds 1 when the header line parses and 0 when it does not, so one unreadable header
            // makes the total differ from kRooms.
            rooms += readRoomHeader(line).has_value();
        }
        benchmark::DoNotOptimize(rooms);
    }
    if (rooms != kRooms) state.SkipWithError("wrong room count");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(FindRooms)->Unit(benchmark::kMillisecond);

// Every field and load of every room, room by room as the summary reads them.
void ReadRooms(benchmark::State& state) {
    const std::string& text = hundredThousandRooms();
    size_t lines = 0;
    for (auto _ : state) {
        const RoomIndex index = indexRooms(text);
        lines = 0;
        for (const RoomBlock& block : index.blocks) {
            const RoomReading room = readRoom(text, block);
            lines += room.elements.size() + room.totals.size();
            // back() needs a room with at least one element; the generated rooms have five each.
            benchmark::DoNotOptimize(room.elements.back().fields[5]);
        }
        benchmark::DoNotOptimize(lines);
    }
    // Five element lines and three totals make 8 per room, 800,000 in all.
    if (lines != size_t{kRooms} * 8) state.SkipWithError("wrong line count");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadRooms)->Unit(benchmark::kMillisecond);

const RegisterRatio findRoomsRatio({"find rooms, 100,000 rooms", "FindRooms", "CountLinesBaseline",
                                    5.0});
const RegisterRatio readRoomsRatio({"read rooms, 100,000 rooms", "ReadRooms", "CountLinesBaseline",
                                    20.0});

}  // namespace
}  // namespace hestrel::bench
