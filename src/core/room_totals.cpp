#include "report_format.h"
#include "room_entry.h"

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
    for (float load : sheet.SlotLoads) total = fp::narrow(fp::add(total, load));
    return total;
}

void appendRoomTotals(RoomLoadSheet& sheet, float total, const std::string& storeys,
                      bool considerStoreys) {
    constexpr TotalLabel whole = TotalLabel::Whole;
    constexpr TotalLabel first = TotalLabel::First;
    constexpr TotalLabel second = TotalLabel::Second;
    constexpr TotalLabel bottom = TotalLabel::Bottom;
    constexpr TotalLabel middle = TotalLabel::Middle;
    constexpr TotalLabel top = TotalLabel::Top;

    sheet.SepLine = report_format::texts().separator;
    sheet.RoomSheet.append(sheet.SepLine);

    const Extended T = total;
    const float floorLoad = sheet.slot(kFloorSlot);
    const float roofLoad = sheet.slot(kRoofSlot);
    const Extended F = floorLoad;
    const Extended R = roofLoad;
    if (!considerStoreys) {
        appendTotalLine(sheet, whole, T);
    } else if (storeys == "2") {
        // Ground storey has no roof above it, the upper one no floor on the ground.
        appendTotalLine(sheet, first, fp::sub(T, R));
        appendTotalLine(sheet, second, fp::sub(T, F));
    } else if (storeys == "1") {
        appendTotalLine(sheet, whole, T);
    } else if (parseFloat(storeys) > 2.0f) {
        // Bottom storeys get 10 % more, top storeys 10 % less; a middle storey has neither
        // floor on the ground nor roof.
        const bool hasFloor = floorLoad > 0.0f;
        const bool hasRoof = roofLoad > 0.0f;
        if (hasFloor && hasRoof) {
            appendTotalLine(sheet, bottom, fp::mul(fp::sub(T, R), 1.1L));
            appendTotalLine(sheet, middle, fp::sub(fp::sub(T, R), F));
            appendTotalLine(sheet, top, fp::mul(fp::sub(T, F), 0.9L));
        } else if (hasFloor) {
            appendTotalLine(sheet, bottom, fp::mul(1.1L, T));
            appendTotalLine(sheet, middle, fp::sub(T, F));
        } else if (hasRoof) {
            appendTotalLine(sheet, middle, fp::sub(T, R));
            appendTotalLine(sheet, top, fp::mul(0.9L, T));
        } else {
            appendTotalLine(sheet, whole, T);
        }
    }
}

}  // namespace hestrel
