#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers.h"
#include "core/project_defaults.h"
#include "core/project_record.h"
#include "report/report_compare.h"

// A change of the project's parameters carried through a whole report: the header written anew
// and every room entered again under the new project, as the engineer entered it under the old
// one. A field follows the project only where its text is what the old project gave it.
namespace hestrel {

// A room named in the change's lists, or lines that belong to none.
struct RoomMention {
    size_t block = 0;        // its block, by position in the report
    int line = 0;            // its room header line in the report as it was, counted from 1
    int lastLine = 0;        // lines of no room: the last of them (`line` the first)
    std::string roomNumber;  // GBK
    std::string roomType;    // GBK
};

// A value the user typed where the project's default changed: it stays as typed.
struct KeptValue {
    RoomMention room;
    int line = 0;          // the element line, in the report as it was
    std::string kindText;  // GBK
    int field = 0;         // 1 to 6
    std::string text;      // GBK
};

// A room left as it was, and why (UTF-8).
struct RoomLeft {
    RoomMention room;
    std::string reason;
};

// A room that prints the same lines with the storey switch on and off under the old project, and
// different ones under the new (楼层开关不明): the report cannot tell how it was entered.
struct SwitchUnknown {
    RoomMention room;
    bool considerStoreys = true;  // as it was entered again
};

struct ProjectChange {
    ProjectRecord before;  // as the report's header gives it
    ProjectRecord after;
    std::string report;  // the whole report after the change
    // The rooms whose lines or whole-building load change, in report order.
    std::vector<LoadChange> changedRooms;
    size_t changedLines = 0;  // room lines whose text changes
    std::vector<KeptValue> kept;
    std::vector<RoomLeft> notRecomputed;  // 未重算
    std::vector<SwitchUnknown> switchUnknown;
    // Rooms whose temperature difference under the new project is zero or below, so that
    // their loads are too (温差不大于零), and why.
    std::vector<RoomLeft> nonPositive;
    // Runs of empty lines between or after rooms: kept, and they change no figure.
    std::vector<EmptyLines> emptyLines;
    Extended buildingBefore = 0;
    Extended buildingAfter = 0;
    // Rooms of the new report left out of the building's figures (未计算): their totals do
    // not read.
    size_t uncounted = 0;

    // Every room recomputed, known, counted and heated: only then is the new report the whole
    // answer.
    bool complete() const {
        return notRecomputed.empty() && switchUnknown.empty() && uncounted == 0 &&
               nonPositive.empty();
    }
    size_t emptyLineCount() const;
};

// Works out the report that entering every room under `after` gives. A room that cannot be
// entered again exactly, or not under the new project, stays as it is and is listed with the
// reason. A room whose storey switch the report does not show is entered with it on, or off
// when its block (by position in the report) is in `switchedOff`, the user's answer. Throws
// when the report's header does not read, or when the new header would not open as written
// (headerRefusal).
ProjectChange changeProject(std::string_view report, const ProjectRecord& after,
                            const std::set<size_t>& switchedOff = {});

// The header lines the change writes otherwise: "外墙传热系数: 1.56 → 0.45; ..." (UTF-8), empty
// when it writes the same header.
std::string parametersText(const ProjectChange& change);

// "40 个房间,212 行随工程参数改变,9 个自填数值保留", and ",12 个空行" when there are empty
// lines (UTF-8).
std::string changeCountsText(const ProjectChange& change);
// "未计算 1 个房间,未重算 2 个房间,楼层开关不明 3 个房间,温差不大于零 4 个房间" (UTF-8), or
// nothing for a complete change.
std::string incompleteCountsText(const ProjectChange& change);

// The whole change as text for a terminal (UTF-8, a line each): the parameters changed and
// `notes` on how they were found, the counts, each value kept, each room left as it was, each
// room whose storey switch was not shown with the switch it was entered with, each room whose
// temperature difference is not above zero, each run of empty lines, and the building's total
// before and after.
std::string changeListing(const ProjectChange& change, const std::vector<std::string>& notes = {});

// Why the room is 楼层开关不明 and how it was entered again (UTF-8).
std::string switchUnknownReason(const SwitchUnknown& room);

// Sets one value of the project as the settings dialog takes it, named as on the command line:
// a header line's label without its colon ("外墙传热系数", "北向附加") or 工程信息 for the
// description. The additions are whole percent with an optional sign; 工程信息 any text (UTF-8,
// which the report must be able to hold); the rest as parameterProblem lets them stand. 城市
// sets the outdoor temperature and the air density at it from a city or station of GB
// 50736-2012, optionally after its province ("黑龙江/哈尔滨"). An unknown name or a value refused
// throws and changes nothing; a number typed in full-width characters is refused as such. Returns
// what the user should be told of the value taken (UTF-8): a city beyond the density table, whose
// end gave the density; nothing otherwise.
std::string setProjectValue(ProjectRecord& project, std::string_view name, std::string_view value);
// Every "KEY=VALUE" of `settings` (UTF-8, as typed) set so, in order, once each parameter is
// known to take one value: a key given twice, or 城市 together with 室外计算温度 or 室外空气密度
// (which the city sets), is refused naming both settings, before anything changes. A value refused
// throws and changes nothing either. Returns the notes of the values taken.
std::vector<std::string> setProjectValues(ProjectRecord& project,
                                          const std::vector<std::string>& settings);

}  // namespace hestrel
