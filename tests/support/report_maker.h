#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/calculation.h"
#include "core/error.h"
#include "core/gbk.h"
#include "report/report_header.h"

namespace hestrel {

// Makes reports as the program writes them: a project header and rooms entered through the
// room operations, as the room panels drive them.
class ReportMaker {
public:
    struct Line {
        std::optional<int> kind;  // none: the kind text is typed
        std::string kindText;     // UTF-8, for a typed kind
        std::array<std::string, 6> fields;
    };

    explicit ReportMaker(const char* storeys = "6", const char* description = "示例工程")
        : ReportMaker(exampleProject(storeys, description)) {}
    explicit ReportMaker(const ProjectEntries& project) {
        fillFromEntries(calculation.JZCS, project);
        WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
        calculation.entry.projectReady();
    }

    // The settings dialog's entries of the example project (UTF-8 description).
    static ProjectEntries exampleProject(const char* storeys = "6",
                                         const char* description = "示例工程") {
        return {gbk::fromUtf8(description),
                storeys,
                "2.8",
                "0.9",
                "1.56",
                "2.01",
                "5.00",
                "3.26",
                "0.70",
                "0.70",
                "-9",
                "18",
                "+10",
                "-10",
                "0",
                "0",
                "3",
                "1.337"};
    }

    // Starts a room and adds its lines; a line whose input does not convert is left out, as
    // the room panels leave it after the error box.
    void startRoom(const char* roomType = "卧室", const char* indoor = "18") {
        RoomEntry& entry = calculation.entry;
        entry.setRoomType(gbk::fromUtf8(roomType));
        entry.setIndoorTemperature(indoor);
        entry.StartRoom();
    }
    void add(const Line& line) {
        RoomEntry& entry = calculation.entry;
        if (line.kind) {
            entry.chooseKind(*line.kind);
        } else {
            entry.typeKind(gbk::fromUtf8(line.kindText));
        }
        for (int i = 0; i < 6; ++i) {
            if (!line.fields[i].empty()) entry.setField(i, line.fields[i]);
        }
        try {
            entry.AddElement();
        } catch (const Error&) {
        }
    }
    // Computes (an error of the totals ends them as the compute command does) and closes it.
    void closeRoom(bool considerStoreys = true) {
        RoomEntry& entry = calculation.entry;
        entry.setConsiderStoreys(considerStoreys);
        try {
            entry.ComputeRoomTotals();
        } catch (const Error&) {
        }
        entry.NextRoom(calculation.report);
    }
    void room(const std::vector<Line>& lines, bool considerStoreys = true,
              const char* roomType = "卧室", const char* indoor = "18") {
        startRoom(roomType, indoor);
        for (const Line& line : lines) add(line);
        closeRoom(considerStoreys);
    }

    const std::string& text() const { return calculation.report.text(); }

    Calculation calculation;
};

// The lines of a room of round loads, 4 m × 5 m: a 1000 W wall, a 400 W window, a 200 W floor, a
// 400 W roof, and infiltration of no load; its totals are easy to follow by hand.
namespace round_room {
inline const ReportMaker::Line wallLine{kNorthWall, "", {"1000", "1", "1", "1", "1", "1"}};
inline const ReportMaker::Line windowLine{kExternalWindow, "", {"400", "1", "1", "1", "1", "1"}};
inline const ReportMaker::Line floorLine{kFloor, "", {"200", "1", "1", "1", "1", "1"}};
inline const ReportMaker::Line roofLine{kRoof, "", {"400", "1", "1", "1", "1", "1"}};
inline const ReportMaker::Line airLine{kInfiltration, "", {"4", "5", "0", "2.8", "1.337", "3"}};
}  // namespace round_room

// The lines of an everyday room of 3.3 m × 4.2 m at 40 K, the kinds' defaults in fields 4 to 6,
// as a user enters them.
namespace everyday_room {
inline const ReportMaker::Line wallLine{kNorthWall, "", {"3.3", "2.8", "40", "", "", ""}};
inline const ReportMaker::Line windowLine{kExternalWindow, "", {"1.5", "1.5", "40", "", "", ""}};
inline const ReportMaker::Line floorLine{kFloor, "", {"3.3", "4.2", "40", "", "", ""}};
inline const ReportMaker::Line roofLine{kRoof, "", {"3.3", "4.2", "40", "", "", ""}};
inline const ReportMaker::Line airLine{kInfiltration, "", {"3.3", "4.2", "40", "", "", ""}};

// Three rooms as the program writes them, the second (客厅) entered with `second`: a report in
// which to correct the room in the middle.
inline std::string threeRooms(const std::vector<ReportMaker::Line>& second,
                              bool considerStoreys = true) {
    ReportMaker maker;
    maker.room({wallLine, floorLine, roofLine, airLine}, true, "卧室");
    maker.room(second, considerStoreys, "客厅");
    maker.room({wallLine, windowLine, airLine}, true, "厨房");
    return maker.text();
}
}  // namespace everyday_room

// A room of the load test up to its totals: walls, a window, a door, floor, roof and
// infiltration, with inputs that differ from room to room. Entered through a calculation's room
// form or through the open report, which offers the same room operations.
template <typename RoomOperations>
void computeLoadTestRoom(RoomOperations& entry, int room) {
    entry.setRoomType(gbk::fromUtf8(room % 2 ? "卧室" : "客厅"));
    entry.setIndoorTemperature(room % 3 ? "18" : "20");
    entry.StartRoom();
    const std::string width = std::to_string(2 + room % 7) + "." + std::to_string(room % 10);
    for (int kind :
         {kNorthWall, kEastWall, kExternalWindow, kExternalDoor, kFloor, kRoof, kInfiltration}) {
        entry.chooseKind(kind);
        entry.setField(0, width);
        entry.AddElement();
    }
    entry.setConsiderStoreys(room % 5 != 0);
    entry.ComputeRoomTotals();
}

inline ProjectEntries loadTestProject() {
    ProjectEntries project = ReportMaker::exampleProject("6", "负荷测试 2000 间");
    project[10] = "-22";
    project[15] = "+5";
    project[17] = "1.407";
    return project;
}

// The 2,000-room report of the load test.
inline std::string loadTestReport(int rooms = 2000) {
    Calculation calculation;
    fillFromEntries(calculation.JZCS, loadTestProject());
    WriteProjectHeader(calculation.report, calculation.JZCS, calculation.sheet);
    calculation.entry.projectReady();
    for (int room = 1; room <= rooms; ++room) {
        computeLoadTestRoom(calculation.entry, room);
        calculation.entry.NextRoom(calculation.report);
    }
    return calculation.report.text();
}

// A report of `rooms` closed rooms of five element lines each (north wall, window, floor, roof
// and infiltration, every input as the panels offer it): the report of the benchmarks and of the
// tests that need a large one.
inline std::string generatedReport(int rooms) {
    ReportMaker maker("6");
    const std::vector<ReportMaker::Line> lines = {{kNorthWall, "", {}},
                                                  {kExternalWindow, "", {}},
                                                  {kFloor, "", {}},
                                                  {kRoof, "", {}},
                                                  {kInfiltration, "", {}}};
    for (int room = 0; room < rooms; ++room) maker.room(lines);
    return maker.text();
}

// The 100,000-room report of the reading benchmarks, made once for the run.
inline const std::string& hundredThousandRooms() {
    static const std::string text = generatedReport(100'000);
    return text;
}

}  // namespace hestrel
