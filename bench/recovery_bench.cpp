#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/calculation.h"
#include "ratio_main.h"
#include "report/recovery_folder.h"
#include "report/recovery_record.h"
#include "report_maker.h"

namespace hestrel::bench {
namespace {

// A run entering rooms with its recovery copy on: each room closed is appended to the report
// and the copy is kept at once and waited for, so that the time is the room's and its step's.
// Against the same in a short report, the copy's cost must not grow with the report.
void closeRoomsRecovered(benchmark::State& state, int roomsBefore) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("hestrel-bench-recovery-" + std::to_string(roomsBefore));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        Calculation calculation;
        fillFromEntries(calculation.JZCS, loadTestProject());
        WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
        calculation.entry.projectReady();
        int room = 0;
        while (room < roomsBefore) {
            computeLoadTestRoom(calculation, ++room);
            calculation.entry.NextRoom(calculation.report);
        }
        auto encodedState = [&] {
            WorkingState working;
            working.reportModified = true;
            working.panelsShown = true;
            working.project = calculation.JZCS;
            working.sheet = calculation.sheet;
            return encodeWorkingState(working);
        };
        RecoveryCopy copy(folder.string());
        copy.keep(encodedState(), calculation.report);
        copy.wait();
        for (auto _ : state) {
            state.PauseTiming();
            computeLoadTestRoom(calculation, ++room);
            state.ResumeTiming();
            calculation.entry.NextRoom(calculation.report);
            copy.keep(encodedState(), calculation.report);
            copy.wait();
        }
        if (calculation.sheet.RoomNo != room + 1) state.SkipWithError("the rooms were not closed");
        // The copy on disk holds the whole report at least, with the steps after it.
        std::uintmax_t kept = 0;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            if (file.path().extension() == ".recovery") kept += file.file_size();
        }
        if (kept < calculation.report.text().size()) state.SkipWithError("no recovery copy");
    }
    std::filesystem::remove_all(folder);
}

void CloseRoomRecovered(benchmark::State& state) {
    closeRoomsRecovered(state, 50'000);
}
BENCHMARK(CloseRoomRecovered)->Unit(benchmark::kMicrosecond)->Iterations(400);

void CloseRoomRecoveredBaseline(benchmark::State& state) {
    closeRoomsRecovered(state, 100);
}
BENCHMARK(CloseRoomRecoveredBaseline)->Unit(benchmark::kMicrosecond)->Iterations(400);

const RegisterRatio recoveredRatio({"close a room, recovery copy on, 50,000 / 100 rooms",
                                    "CloseRoomRecovered/iterations:400",
                                    "CloseRoomRecoveredBaseline/iterations:400", 1.5});

}  // namespace
}  // namespace hestrel::bench
