#include "gbk.h"
#include "room_entry.h"

namespace hestrel {
namespace {

void appendTotalLine(RoomLoadSheet& sheet, const std::string& label, Extended load) {
    static const std::string indexLabel = gbk::fromUtf8("热指标:");
    // Heat index: load per square metre of the room's floor, from the infiltration line.
    Extended heatIndex = fp::div(fp::div(load, sheet.RoomLength), sheet.RoomWidth);
    sheet.RoomSheet.append(label + formatNumber(load, 0) + "       " + indexLabel +
                           formatNumber(heatIndex, 0));
}

}  // namespace

float roomTotal(const RoomLoadSheet& sheet) {
    float total = 0;
    for (float load : sheet.SlotLoads) total = fp::narrow(fp::add(total, load));
    return total;
}

void appendRoomTotals(RoomLoadSheet& sheet, float total, const std::string& storeys,
                      bool considerStoreys) {
    static const std::string whole = gbk::fromUtf8("房间总负荷:");
    static const std::string first = gbk::fromUtf8("一层:");
    static const std::string second = gbk::fromUtf8("二层:");
    static const std::string bottom = gbk::fromUtf8("底层:");
    static const std::string middle = gbk::fromUtf8("中间层:");
    static const std::string top = gbk::fromUtf8("顶层:");

    sheet.SepLine.assign(60, '-');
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
