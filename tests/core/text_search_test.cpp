/*
 * Runs a table of searches over text that mixes single-byte and double-byte characters and
 * compares the offsets found. A match has to begin at a character's first byte, so a trail byte
 * that looks like a letter does not count.
 */
#include "core/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gbk_text.h"

namespace hestrel {
namespace {

struct SearchCase {
    const char* name;
    std::string text;
    std::string needle;
    // Byte offsets, not character counts.
    std::vector<size_t> found;
    size_t from = 0;
    // A match must begin before this offset but may end past it: in "ab ab ab ab" with 1 to 7, the
    // one at 6 counts though it ends at 8.
    size_t to = std::string::npos;
};

// 盇 is 0xB1 0x41: its trail byte is "A". 中文 is 0xD6 0xD0 0xCE 0xC4, and 0xD0 0xCE is 形.
const SearchCase kCases[] = {
    {"LetterIsNotFoundInsideADoubleByteCharacter", G("盇盇A"), "A", {4}},
    {"LetterInEitherCase", "Room room ROOM rOOm", "ROOM", {0, 5, 10, 15}},
    {"LettersAloneInATextOfOtherCharacters", G("卧室b1卧室B"), "b", {4, 10}},
    {"DoubleByteBytesMatchOnlyThemselves", G("盇") + "\xB1\x61", G("盇"), {0}},
    {"CharacterAcrossTwoOthersIsNoMatch", G("中文形"), G("形"), {4}},
    {"ChineseTextInReportLines",
     G("北墙耗热量:3.30×2.80\r\n外窗耗热量:1\r\n北墙耗热量:2\r\n"),
     G("北墙耗热量"),
     {0, 37}},
    {"MixedNeedleFoldsOnlyItsLetters", G("房间1A 房间1a 房间1b"), G("房间1a"), {0, 7}},
    {"MatchesDoNotOverlap", "aaaaa", "aa", {0, 2}},
    {"LineStartIsACharacterStart", "\xB1\r\nA", "A", {3}},
    {"OnlyMatchesBeginningInTheRange", "ab ab ab ab", "ab", {3, 6}, 1, 7},
    {"NeedleLongerThanTheText", "ab", "abc", {}},
    {"EmptyNeedleFindsNothing", "ab", "", {}},
    {"AbsentText", G("卧室 客厅 厨房\r\n"), G("游泳池"), {}},
};

TEST(TextSearch, FindsWholeCharactersOnly) {
    for (const SearchCase& test : kCases) {
        EXPECT_EQ(findText(test.text, test.needle, test.from, test.to), test.found) << test.name;
    }
}

}  // namespace
}  // namespace hestrel
