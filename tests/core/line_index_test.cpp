/*
 * Checks that an index of a document's lines, and the wrapped rows laid over it, stay right when
 * they only follow edits. Tables of loaded texts and edit steps drive a TextDoc. LineIndex::follow
 * reports what changed since that index last looked, and the report is handed on to
 * WrappedRows::follow, so the index goes first and its rows second. The outcome is held against a
 * plain split of the text and against objects built from the final document. Smaller tests pin the
 * kinds of report and the wrapping of single lines.
 */
#include "core/line_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gbk_text.h"

namespace hestrel {
namespace {

// Replaces `count` whole lines from line `first` (from 1) by `lines`, as a room corrected or
// removed replaces its block.
void replaceLines(TextDoc& doc, int first, int count, const std::string& lines) {
    const std::string& text = doc.text();
    auto startOf = [&](int line) {
        size_t at = 0;
        for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
        return at;
    };
    // Both offsets are found before the call changes the text they were read from. With a count of
    // 0 they are equal, which makes the edit a pure insertion before `first`.
    doc.replace(startOf(first), startOf(first + count), lines, first);
}

using Step = std::function<void(TextDoc&)>;

struct FollowCase {
    const char* name;
    std::string loaded;
    std::vector<Step> steps;
};

// 34 bytes, with double-byte characters placed to straddle row ends. At 11 columns the rows start
// at 0, 10, 21 and 32, the first one byte short because 中 fills bytes 10 and 11. At 4 columns
// there are nine rows, at 80 a single one.
const std::string kLong = "0123456789" + G("中文") + "abcdefghij" + G("北墙×") + "0123";

const FollowCase kCases[] = {
    {"RoomsAppended",
     "H1\r\nH2\r\n",
     {[](TextDoc& d) { d.append("R1\r\nR2\r\n"); }, [](TextDoc& d) { d.append("R3"); }}},
    {"AppendedAfterALastLineWithoutLineEnd",
     "X",
     {[](TextDoc& d) { d.append("Y"); }, [](TextDoc& d) { d.append("S1\r\nS2\r\n"); },
      [](TextDoc& d) { d.append(kLong); }}},
    {"RoomCorrectedWithMoreLines", "H\r\n*\r\na\r\n\r\n*\r\nb\r\n\r\n", {[](TextDoc& d) {
         replaceLines(d, 2, 3, "*\r\na\r\n" + kLong + "\r\nc\r\n\r\n");
     }}},
    {"RoomCorrectedWithFewerLines",
     "H\r\n*\r\n" + kLong + "\r\n" + kLong + "\r\n\r\n*\r\nb\r\n\r\n",
     {[](TextDoc& d) { replaceLines(d, 2, 4, "*\r\nx\r\n\r\n"); }}},
    {"RoomDeletedInTheMiddleAndAtTheEnd",
     "H\r\n*\r\n" + kLong + "\r\n\r\n*\r\nb\r\n\r\n*\r\n" + kLong + "\r\n\r\n",
     {[](TextDoc& d) { replaceLines(d, 5, 3, ""); },
      [](TextDoc& d) { replaceLines(d, 5, 3, ""); }}},
    {"DeletedThenPutBackThenAppended",
     "H\r\n*\r\na\r\n\r\n*\r\n" + kLong + "\r\n\r\n",
     {[](TextDoc& d) { replaceLines(d, 2, 3, ""); },
      [](TextDoc& d) { replaceLines(d, 2, 0, "*\r\na\r\n\r\n"); },
      [](TextDoc& d) { d.append(kLong + "\r\n"); }}},
    {"EmptiedAndLoadedAgain",
     "a\r\nb",
     {[](TextDoc& d) { d.clear(); }, [](TextDoc& d) { d.append("c"); },
      [](TextDoc& d) { d.load("d\ne\n" + kLong); }}},
};

// The lines as a split at every LF gives them, CR LF taken off.
std::vector<std::string> splitLines(const std::string& text) {
    // Starting with one empty line makes an empty text one line, and gives a text that ends in LF
    // an empty last line.
    std::vector<std::string> lines{""};
    for (char c : text) {
        if (c == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Lines count from 0 here, but from 1 in replaceLines. A failed ASSERT leaves only this function,
// before a wrong count could lead to reading past the end.
void expectSameLines(const LineIndex& followed, const LineIndex& fresh, const std::string& name) {
    const std::vector<std::string> expected = splitLines(fresh.text());
    ASSERT_EQ(followed.lineCount(), static_cast<int>(expected.size())) << name;
    ASSERT_EQ(fresh.lineCount(), followed.lineCount()) << name;
    for (int line = 0; line < followed.lineCount(); ++line) {
        EXPECT_EQ(followed.lineStart(line), fresh.lineStart(line)) << name << " line " << line;
        EXPECT_GBK_EQ(expected[static_cast<size_t>(line)], std::string(followed.line(line)));
        EXPECT_EQ(followed.lineAt(followed.lineStart(line)), line) << name;
        // The offset at a line's end must still belong to that line and not to the next.
        EXPECT_EQ(followed.lineAt(followed.lineEnd(line)), line) << name;
    }
}

void expectSameRows(const WrappedRows& followed, const WrappedRows& fresh, const LineIndex& lines,
                    const std::string& name) {
    ASSERT_EQ(followed.rowCount(), fresh.rowCount()) << name;
    int row = 0;
    for (int line = 0; line < lines.lineCount(); ++line) {
        // The expected count comes from rowStarts directly, so the fresh rows are checked too and
        // not just taken as the measure.
        const int rows = static_cast<int>(rowStarts(lines.line(line), fresh.columns()).size());
        EXPECT_EQ(fresh.rowsOf(line), rows) << name << " line " << line;
        EXPECT_EQ(followed.rowsOf(line), rows) << name << " line " << line;
        EXPECT_EQ(followed.firstRow(line), row) << name << " line " << line;
        // `row` runs on across lines, so it is also the sum of all earlier rows: after lines of 1
        // and 4 rows the next must begin at row 5.
        for (int inLine = 0; inLine < rows; ++inLine, ++row) {
            const WrappedRows::Place place = followed.placeOf(row);
            EXPECT_EQ(place.line, line) << name << " row " << row;
            EXPECT_EQ(place.row, inLine) << name << " row " << row;
        }
    }
    EXPECT_EQ(row, fresh.rowCount()) << name;
}

// Each case followed after every step, and by a second follower only at the end (several edits
// between two looks), both against an index and rows made afresh.
TEST(LineIndex, FollowsEveryChangeAsIfBuiltAfresh) {
    for (const FollowCase& test : kCases) {
        for (size_t columns : {4, 11, 80}) {
            TextDoc doc;
            doc.load(test.loaded);
            LineIndex eachStep(doc);
            LineIndex atEnd(doc);
            eachStep.follow();
            atEnd.follow();
            WrappedRows stepRows;
            WrappedRows endRows;
            stepRows.layOut(eachStep, columns);
            endRows.layOut(atEnd, columns);
            for (const Step& step : test.steps) {
                step(doc);
                // The index follows while the arguments are evaluated, hence before the rows start
                // to use it.
                stepRows.follow(eachStep, eachStep.follow());
            }
            endRows.follow(atEnd, atEnd.follow());

            LineIndex fresh(doc);
            EXPECT_EQ(fresh.follow().kind, LinesFollowed::Replaced);
            WrappedRows freshRows;
            freshRows.layOut(fresh, columns);
            const std::string name = std::string(test.name) + " at " + std::to_string(columns);
            expectSameLines(eachStep, fresh, name);
            expectSameLines(atEnd, fresh, name + " looked at the end");
            expectSameRows(stepRows, freshRows, fresh, name);
            expectSameRows(endRows, freshRows, fresh, name + " looked at the end");
        }
    }
}

TEST(LineIndex, TellsWhatItFollowed) {
    TextDoc doc;
    LineIndex lines(doc);
    EXPECT_EQ(lines.follow().kind, LinesFollowed::Replaced);  // a first look reads it all
    // A look uses up the change, so a second one with no edit between has nothing to tell.
    EXPECT_EQ(lines.follow().kind, LinesFollowed::Nothing);
    doc.append("A");
    EXPECT_TRUE(lines.follow().isAppend());
    replaceLines(doc, 1, 1, "B\r\n");
    const LinesFollowed edited = lines.follow();
    EXPECT_EQ(edited.kind, LinesFollowed::Edited);
    EXPECT_FALSE(edited.isAppend());
    EXPECT_EQ(edited.edit.firstLine, 1);
    doc.load("L");
    EXPECT_EQ(lines.follow().kind, LinesFollowed::Replaced);
}

// Starts are byte offsets. An empty line still has one row, and a line that exactly fills its row
// gets no empty row after it.
TEST(WrappedRows, LongLinesWrapBetweenCharacters) {
    struct Case {
        std::string line;
        size_t columns;
        std::vector<size_t> starts;
    };
    const Case cases[] = {
        {"", 4, {0}},
        {"abcd", 4, {0}},
        {"abcde", 4, {0, 4}},
        {G("a中b"), 2, {0, 1, 3}},      // the double-byte character is never cut
        {G("中文字"), 3, {0, 2, 4}},    // a row one column short rather than a cut
        {G("abc中文x"), 4, {0, 3, 7}},  // 中 would straddle the row's end
        {G("a盇b"), 2, {0, 1, 3}},      // 盇 is 0xB1 0x41: "A" is its trail byte
    };
    for (const Case& test : cases) {
        EXPECT_EQ(rowStarts(test.line, test.columns), test.starts) << readable(test.line);
    }
}

}  // namespace
}  // namespace hestrel
