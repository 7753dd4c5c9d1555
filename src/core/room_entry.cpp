#include "room_entry.h"

#include "element_line.h"
#include "error.h"
#include "gbk.h"

namespace hestrel {

RoomEntry::RoomEntry(const ProjectRecord& project, RoomLoadSheet& sheet)
    : project_(project), sheet_(sheet) {
    form_.roomType = gbk::fromUtf8("卧室");
    form_.kindText = kindText(kNorthWall);
}

void RoomEntry::setIndoorTemperature(std::string text) {
    form_.indoorTemperature = std::move(text);
    UpdateTemperatureDifference(project_, form_.indoorTemperature, form_.inputs);
}

void RoomEntry::followProjectTemperatures() {
    try {
        UpdateTemperatureDifference(project_, form_.indoorTemperature, form_.inputs);
    } catch (const Error&) {
    }
}

void RoomEntry::chooseKind(int position) {
    if (position < 0 || position >= kKindCount) return;
    form_.kindPosition = position;
    form_.kindText = kindText(position);
    ApplyKindDefaults(project_, position, form_.inputs);
}

void RoomEntry::typeKind(std::string text) {
    form_.kindPosition.reset();
    form_.kindText = std::move(text);
}

void RoomEntry::resetSlots() {
    sheet_.SlotLoads.fill(0);
    sheet_.CurSlot = 1;
    sheet_.NextSlot = 1;
}

void RoomEntry::StartRoom() {
    if (!form_.canStartRoom) return;
    static const std::string typeLabel = gbk::fromUtf8("房间类型:");
    static const std::string numberLabel = gbk::fromUtf8("房间编号:");
    static const std::string temperatureLabel = gbk::fromUtf8("室内计算温度:");
    sheet_.SepLine.assign(60, '*');
    sheet_.RoomSheet.append(sheet_.SepLine);
    sheet_.SepLine.assign(60, '-');
    form_.canStartRoom = false;
    form_.canAddElement = true;
    sheet_.RoomSheet.append(typeLabel + form_.roomType + "     " + numberLabel + form_.roomNumber +
                            "    " + temperatureLabel + form_.indoorTemperature);
    sheet_.RoomSheet.append(sheet_.SepLine);
    chooseKind(kNorthWall);
    // Lines that an abandoned room left on the sheet stay, but its loads must not count here.
    resetSlots();
}

void RoomEntry::AddElement() {
    if (!form_.canAddElement) return;
    const std::optional<int> kind = form_.kindPosition;
    const auto& fields = form_.inputs.fields;
    const bool infiltration = kind == kInfiltration;
    const bool ordinary = !infiltration && kind != kFloor && kind != kRoof;
    // The infiltration line must always find its slot below the floor's.
    if (ordinary && sheet_.NextSlot >= kInfiltrationReserveSlot) {
        throw Error("一个房间除地板、屋顶和冷风外最多只能有27行围护结构!");
    }

    sheet_.CurSlot = sheet_.NextSlot;
    ElementLine line;
    if (infiltration) {
        sheet_.RoomLength = fp::narrow(parseFloat(fields[0]));
        sheet_.RoomWidth = fp::narrow(parseFloat(fields[1]));
        line = infiltrationLine(form_.kindText, fields);
    } else {
        if (kind == kFloor) {
            sheet_.CurSlot = kFloorSlot;
        } else if (kind == kRoof) {
            sheet_.CurSlot = kRoofSlot;
        } else {
            ++sheet_.NextSlot;
        }
        line = ordinaryLine(form_.kindText, fields);
    }
    sheet_.slot(sheet_.CurSlot) = line.load;
    sheet_.RoomSheet.append(line.text);

    if (infiltration) {
        // The room's lines are complete only once the infiltration line is written.
        form_.canAddElement = false;
        form_.canCompute = true;
    } else {
        chooseKind(kind ? *kind + 1 : kNorthWall);
    }
}

void RoomEntry::ClearRoom() {
    sheet_.RoomSheet.clear();
    resetSlots();
    form_.canStartRoom = true;
    form_.canAddElement = false;
    form_.canCompute = false;
    form_.canNextRoom = false;
    chooseKind(kNorthWall);
}

void RoomEntry::NextRoom(TextDoc& report) {
    if (!form_.canNextRoom) return;
    report.append(sheet_.RoomSheet.text());
    sheet_.RoomSheet.clear();
    resetSlots();
    chooseKind(kNorthWall);
    form_.canStartRoom = true;
    form_.canNextRoom = false;
    // Wraps like the 32-bit counter it is instead of overflowing.
    sheet_.RoomNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(sheet_.RoomNo) + 1u);
    form_.roomNumber = std::to_string(sheet_.RoomNo);
}

}  // namespace hestrel
