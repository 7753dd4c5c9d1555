/*
 * Gives the room tests a project ready for entry, an empty sheet and report, and helpers that
 * enter lines in the order the form expects. SetUp runs before each test, so no state carries
 * over.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/room_entry.h"
#include "error_text.h"
#include "gbk_text.h"

namespace hestrel {

// A project, the room sheet and a report, driven as the room panels drive them.
class RoomTest : public testing::Test {
public:
    using Inputs = std::array<const char*, 6>;

protected:
    void SetUp() override {
        fillFromEntries(project,
                        {G("示例工程"), "1", "2.8", "0.9", "1.56", "2.01", "5.00", "3.26", "0.70",
                         "0.70", "-9", "18", "+10", "-10", "0", "0", "3", "1.337"});
        entry.projectReady();
    }

    void setInputs(const Inputs& inputs) {
        for (int i = 0; i < 6; ++i) entry.setField(i, inputs[i]);
    }

    // The kind is chosen before the inputs are set, because choosing it writes defaults into the
    // fields. An error from AddElement reaches the caller.
    void add(int kind, const Inputs& inputs) {
        entry.chooseKind(kind);
        setInputs(inputs);
        entry.AddElement();
    }

    // The sheet's lines after the three opening lines of the room.
    std::vector<std::string> linesAfterHeader() const {
        std::vector<std::string> lines;
        const std::string& text = sheet.RoomSheet.text();
        size_t start = 0;
        // Only text ended by a line break counts as a line; a remainder without one is dropped.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines.size() > 3 ? std::vector<std::string>(lines.begin() + 3, lines.end())
                                : std::vector<std::string>{};
    }

    ProjectRecord project;
    RoomLoadSheet sheet;
    // Declared after the project and the sheet, because members are built in order and this one is
    // given both.
    RoomEntry entry{project, sheet};
    TextDoc report;
};

}  // namespace hestrel
