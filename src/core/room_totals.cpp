#include "gbk.h"
#include "room_entry.h"

namespace hestrel {

void RoomEntry::appendTotalLine(const std::string& label, Extended load) {
    static const std::string indexLabel = gbk::fromUtf8("热指标:");
    // Heat index: load per square metre of the room's floor, from the infiltration line.
    Extended heatIndex = fp::div(fp::div(load, sheet_.RoomLength), sheet_.RoomWidth);
    sheet_.RoomSheet.append(label + formatNumber(load, 0) + "       " + indexLabel +
                            formatNumber(heatIndex, 0));
}

void RoomEntry::ComputeRoomTotals() {
    if (!form_.canCompute) return;
    static const std::string whole = gbk::fromUtf8("房间总负荷:");
    static const std::string first = gbk::fromUtf8("一层:");
    static const std::string second = gbk::fromUtf8("二层:");
    static const std::string bottom = gbk::fromUtf8("底层:");
    static const std::string middle = gbk::fromUtf8("中间层:");
    static const std::string top = gbk::fromUtf8("顶层:");

    float total = 0;
    for (float load : sheet_.SlotLoads) total = fp::narrow(fp::add(total, load));
    sheet_.SepLine.assign(60, '-');
    sheet_.RoomSheet.append(sheet_.SepLine);
    form_.canCompute = false;
    form_.canNextRoom = true;

    const Extended T = total;
    const float floorLoad = sheet_.slot(kFloorSlot);
    const float roofLoad = sheet_.slot(kRoofSlot);
    const Extended F = floorLoad;
    const Extended R = roofLoad;
    const std::string& storeys = project_.jzCengShu;
    if (!form_.considerStoreys) {
        appendTotalLine(whole, T);
    } else if (storeys == "2") {
        // Ground storey has no roof above it, the upper one no floor on the ground.
        appendTotalLine(first, fp::sub(T, R));
        appendTotalLine(second, fp::sub(T, F));
    } else if (storeys == "1") {
        appendTotalLine(whole, T);
    } else if (parseFloat(storeys) > 2.0f) {
        // Bottom storeys get 10 % more, top storeys 10 % less; a middle storey has neither
        // floor on the ground nor roof.
        const bool hasFloor = floorLoad > 0.0f;
        const bool hasRoof = roofLoad > 0.0f;
        if (hasFloor && hasRoof) {
            appendTotalLine(bottom, fp::mul(fp::sub(T, R), 1.1L));
            appendTotalLine(middle, fp::sub(fp::sub(T, R), F));
            appendTotalLine(top, fp::mul(fp::sub(T, F), 0.9L));
        } else if (hasFloor) {
            appendTotalLine(bottom, fp::mul(1.1L, T));
            appendTotalLine(middle, fp::sub(T, F));
        } else if (hasRoof) {
            appendTotalLine(middle, fp::sub(T, R));
            appendTotalLine(top, fp::mul(0.9L, T));
        } else {
            appendTotalLine(whole, T);
        }
    }
}

}  // namespace hestrel
