/*
 * Checks how ReportPages divides a report into printed pages. Each case turns readable lines into
 * report bytes, lays them out on pages of a given height, turns the pages back into UTF-8 and
 * compares them with the pages written in the case. A last test lays out one long report at
 * several heights and checks rules that hold for any layout instead of fixed pages. The shape
 * stays at 80 columns with continuations indented by 4.
 */
#include "report/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbk_text.h"

namespace hestrel {
namespace {

// A line of exactly 60 stars starts a room; the case with 59 stars shows that a near miss is
// ordinary text.
const std::string kStars(60, '*');

using Pages = std::vector<std::vector<std::string>>;

// The lines as a report holds them, each ending with CR LF.
std::string report(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += G(line) + "\r\n";
    return text;
}

// The pages as readable text, a continuation marked by a leading "+".
Pages printed(const ReportPages& pages) {
    // The indent is not part of a continuation's text, so a full one shows as "+" and 76
    // characters, not 80.
    Pages shown;
    for (size_t index = 0; index < pages.pageCount(); ++index) {
        shown.emplace_back();
        for (const PrintLine& line : pages.page(index)) {
            shown.back().push_back((line.continuation ? "+" : "") + gbk::toUtf8(line.text));
        }
    }
    return shown;
}

struct LayoutCase {
    const char* name;
    std::string text;
    size_t lines;  // on a page; 80 columns, continuations indented by 4
    Pages expected;
};

// The double-byte character after 79 letters would need columns 80 and 81, so it moves whole to
// the next piece. A continuation holds 80 - 4 = 76 columns, which y76 fills exactly. These strings
// and kStars must stand above kCases, since the file's globals are initialised in order.
const std::string a79(79, 'a');
const std::string x80(80, 'x');
const std::string y76(76, 'y');

const LayoutCase kCases[] = {
    {"HeaderAloneOnOnePage",
     report({"示例工程", "----", "建筑层数:1F"}),
     5,
     {{"示例工程", "----", "建筑层数:1F"}}},
    {"RoomThatDoesNotFitMovesWhole",
     report({"H1", "H2", kStars, "房间1", "a", "", kStars, "房间2", "b", "c", ""}),
     7,
     {{"H1", "H2", kStars, "房间1", "a", ""}, {kStars, "房间2", "b", "c", ""}}},
    {"EmptyLineAfterABlockFallsOffAFullPage",
     report({"H1", "H2", kStars, "房间1", "a", "", kStars, "房间2", "b", ""}),
     5,
     {{"H1", "H2", kStars, "房间1", "a"}, {kStars, "房间2", "b", ""}}},
    {"RoomLongerThanAPageStartsAFreshPageAndFlows",
     report({"H", kStars, "1", "2", "3", "4", "5", ""}),
     4,
     {{"H"}, {kStars, "1", "2", "3"}, {"4", "5", ""}}},
    {"LongHeaderFlowsFromPageOne",
     report({"H1", "H2", "H3", kStars, "r", ""}),
     2,
     {{"H1", "H2"}, {"H3"}, {kStars, "r"}}},
    {"LongLineWrapsWithIndentedContinuations",
     report({x80 + y76 + "zz"}),
     5,
     {{x80, "+" + y76, "+zz"}}},
    {"DoubleByteCharacterIsNeverCut", report({a79 + "中b"}), 5, {{a79, "+中b"}}},
    {"LineOfExactlyTheWidthStaysWhole",
     report({x80, "中" + std::string(78, 'b')}),
     5,
     {{x80, "中" + std::string(78, 'b')}}},
    {"WrappedPiecesCountInTheRoomsHeight",
     report({"H", kStars, x80 + "1", ""}),
     3,
     {{"H"}, {kStars, x80, "+1"}}},
    {"PageMayBeginInsideAWrappedLine",
     report({kStars, "r", x80 + y76 + "zz", ""}),
     3,
     {{kStars, "r", x80}, {"+" + y76, "+zz", ""}}},
    {"BareLineFeedsAndNoFinalLineEnd", "H1\nH2\r\n\nlast", 5, {{"H1", "H2", "", "last"}}},
    {"EmptyReportIsOneEmptyPage", "", 5, {{}}},
    {"LineOfOtherThan60StarsStartsNoRoom",
     report({"H1", std::string(59, '*'), "a", kStars, "b", ""}),
     4,
     {{"H1", std::string(59, '*'), "a"}, {kStars, "b", ""}}},
};

// GoogleTest finds this by the argument's namespace and prints the case's name when a test fails,
// not the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PutsEachLineOnItsPage) {
    const LayoutCase& c = GetParam();
    const ReportPages pages(c.text, PageShape{80, 4, c.lines});
    EXPECT_EQ(printed(pages), c.expected);
}

// The name becomes part of the test's name, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(ReportPages, Layout, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rooms of many sizes with long lines among them: whatever the page height, every line is
// printed once and in order, no page is overfull and a room that fits a page is never split.
TEST(ReportPages, EveryLineOnceAndNoRoomSplit) {
    // Rooms have 0 to 8 elements, and the fourth and eighth are long lines that wrap into two
    // pieces. The tallest room takes 2 + 8 + 2 + 1 = 13 rows, so heights 6 and 9 are too low for
    // some rooms and 13 holds each of them.
    std::vector<std::string> lines = {"示例工程", "----"};
    for (int room = 1; room <= 40; ++room) {
        lines.push_back(kStars);
        lines.push_back("房间编号:" + std::to_string(room));
        for (int element = 0; element < room % 9; ++element) {
            lines.push_back(element % 4 == 3 ? std::string(100 + room, '=') : "北墙");
        }
        lines.push_back("");
    }
    const std::string text = report(lines);
    for (size_t height : {6, 9, 13, 50}) {
        const ReportPages pages(text, PageShape{80, 4, height});
        std::vector<std::string> joined;
        for (size_t index = 0; index < pages.pageCount(); ++index) {
            const std::vector<PrintLine> page = pages.page(index);
            ASSERT_LE(page.size(), height);
            ASSERT_FALSE(index > 0 && !page.empty() && page.front().text.empty()) << index;
            // A room that begins on this page below its top and goes on to the next is split.
            int begun = -1;
            // The last star line on the page wins, because only the last room on a page can run on
            // to the next.
            for (size_t row = 0; row < page.size(); ++row) {
                if (page[row].text == kStars) begun = static_cast<int>(row);
            }
            // A room begun in row 0 may go on, being longer than a page; -1 means that no room
            // begins here.
            const bool goesOn =
                index + 1 < pages.pageCount() && pages.page(index + 1).front().text != kStars;
            EXPECT_FALSE(goesOn && begun > 0) << "page " << index << ", height " << height;
            for (const PrintLine& line : page) {
                // joined lives outside the page loop, so a line wrapped across a page break is put
                // together again too.
                if (line.continuation) {
                    joined.back() += gbk::toUtf8(line.text);
                } else {
                    joined.push_back(gbk::toUtf8(line.text));
                }
            }
        }
        // Only empty lines at page breaks may be left out.
        std::erase(joined, "");
        std::vector<std::string> expected = lines;
        std::erase(expected, "");
        EXPECT_EQ(joined, expected) << "page height " << height;
    }
}

}  // namespace
}  // namespace hestrel
