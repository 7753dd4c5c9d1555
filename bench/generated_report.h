#pragma once

#include <string>

#include "calculation.h"
#include "gbk.h"
#include "report_header.h"

namespace hestrel::bench {

// A report as the program writes it: a project header and `rooms` closed rooms of five element
// lines each, entered through the room operations.
inline std::string generatedReport(int rooms) {
    Calculation calculation;
    fillFromEntries(calculation.JZCS,
                    {gbk::fromUtf8("示例工程"), "6", "2.8", "0.9", "1.56", "2.01", "5.00", "3.26",
                     "0.70", "0.70", "-9", "18", "+10", "-10", "0", "0", "3", "1.337"});
    WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
    RoomEntry& entry = calculation.entry;
    entry.projectReady();
    for (int room = 0; room < rooms; ++room) {
        entry.StartRoom();
        for (int kind : {kNorthWall, kExternalWindow, kFloor, kRoof, kInfiltration}) {
            entry.chooseKind(kind);
            entry.AddElement();
        }
        entry.ComputeRoomTotals();
        entry.NextRoom(calculation.report);
    }
    return calculation.report.text();
}

// The 100,000-room report of the reading benchmarks, made once for the run.
inline const std::string& hundredThousandRooms() {
    static const std::string text = generatedReport(100'000);
    return text;
}

}  // namespace hestrel::bench
