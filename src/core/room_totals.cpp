/*
 * Turns a room's slot loads into the closing lines of its sheet: a separator, then one total for
 * the room or one for each kind of storey. appendRoomTotals reads the floor and roof loads once,
 * storeyTotals decides from them which lines apply and what each leaves out, storeyLoad works out
 * the figure, and appendTotalLine writes it with its heat index.
 */
#include "core/report_format.h"
#include "core/room_entry.h"

namespace hestrel {
namespace {

using report_format::TotalLabel;

void appendTotalLine(RoomLoadSheet& sheet, TotalLabel label, Extended load) {
    const report_format::Texts& text = report_format::texts();
    // Heat index: load per square metre of the room's floor, from the infiltration line.
    Extended heatIndex = fp::div(fp::div(load, sheet.RoomLength), sheet.RoomWidth);
    sheet.RoomSheet.append(report_format::totalLabelText(label) + formatNumber(load, 0) +
                           text.beforeHeatIndex + text.heatIndex + formatNumber(heatIndex, 0));
}

}  // namespace

float roomTotal(const RoomLoadSheet& sheet) {
    float total = 0;
    // The sum is narrowed to float after each addition, so rounding depends on slot order; adding
    // first and narrowing once could change the last digits.
    for (float load : sheet.SlotLoads) total = fp::narrow(fp::add(total, load));
    return total;
}

std::vector<StoreyTotal> storeyTotals(const std::string& storeys, bool considerStoreys,
                                      float floorLoad, float roofLoad) {
    constexpr TotalLabel whole = TotalLabel::Whole;
    constexpr TotalLabel bottom = TotalLabel::Bottom;
    constexpr TotalLabel middle = TotalLabel::Middle;
    constexpr TotalLabel top = TotalLabel::Top;
    if (!considerStoreys) return {{whole}};
    // Ground storey has no roof above it, the upper one no floor on the ground.
    if (storeys == "2") return {{TotalLabel::First, true}, {TotalLabel::Second, false, true}};
    if (storeys == "1") return {{whole}};
    // Text other than "1" and "2" must parse to more than 2; otherwise the list is empty and the
    // sheet gets the separator alone.
    if (!(parseFloat(storeys) > 2.0f)) return {};
    // Bottom storeys get 10 % more, top storeys 10 % less; a middle storey has neither floor on
    // the ground nor roof.
    const bool hasFloor = floorLoad > 0.0f;
    const bool hasRoof = roofLoad > 0.0f;
    if (hasFloor && hasRoof) {
        return {{bottom, true, false, 1.1L}, {middle, true, true}, {top, false, true, 0.9L}};
    }
    if (hasFloor) return {{bottom, false, false, 1.1L}, {middle, false, true}};
    if (hasRoof) return {{middle, true, false}, {top, false, false, 0.9L}};
    return {{whole}};
}

// Deductions come before the factor: a total of 1000 with a roof load of 200 and factor 1.1 gives
// 800 * 1.1 = 880, not 1100 - 200 = 900.
Extended storeyLoad(const StoreyTotal& line, Extended total, Extended floorLoad,
                    Extended roofLoad) {
    Extended load = total;
    if (line.lessRoof) load = fp::sub(load, roofLoad);
    if (line.lessFloor) load = fp::sub(load, floorLoad);
    if (line.factor != 1) load = fp::mul(load, line.factor);
    return load;
}

void appendRoomTotals(RoomLoadSheet& sheet, float total, const std::string& storeys,
                      bool considerStoreys) {
    sheet.SepLine = report_format::texts().separator;
    sheet.RoomSheet.append(sheet.SepLine);
    const float floorLoad = sheet.slot(kFloorSlot);
    const float roofLoad = sheet.slot(kRoofSlot);
    for (const StoreyTotal& line : storeyTotals(storeys, considerStoreys, floorLoad, roofLoad)) {
        appendTotalLine(sheet, line.label, storeyLoad(line, total, floorLoad, roofLoad));
    }
}

}  // namespace hestrel
