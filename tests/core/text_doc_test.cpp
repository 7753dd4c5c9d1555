/*
 * Exercises a document that holds text, a modified flag and a record of edits. A follower takes a
 * mark, lets the document change and asks for the changes since: it gets edits that fold into one,
 * or word that the text was replaced and must be read whole. The tests apply the folded edit to an
 * old copy and compare it with the document.
 */
#include "core/text_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace hestrel {
namespace {

TEST(TextDoc, AppendsEachItemAsALine) {
    TextDoc doc;
    doc.append("A");
    doc.append("B");
    EXPECT_EQ(doc.text(), "A\r\nB\r\n");
    EXPECT_TRUE(doc.isModified());
    // A whole sheet appended as one item is followed by an empty line.
    doc.append("C\r\nD\r\n");
    EXPECT_EQ(doc.text(), "A\r\nB\r\nC\r\nD\r\n\r\n");
}

TEST(TextDoc, AfterAFileWithoutLineEndItemsBeginOnTheNextLine) {
    TextDoc doc;
    doc.load("X");
    doc.append("Y");
    // The text decides where the line break goes: behind the item if the text is empty or ends in
    // a break, in front of it otherwise. Y therefore has no break of its own until Z arrives.
    EXPECT_EQ(doc.text(), "X\r\nY");
    doc.append("Z");
    EXPECT_EQ(doc.text(), "X\r\nY\r\nZ");

    doc.load("X");
    doc.append("S1\r\nS2\r\n");
    doc.append("T");
    EXPECT_EQ(doc.text(), "X\r\nS1\r\nS2\r\nT\r\n");
}

TEST(TextDoc, LoadingMakesEveryLineBreakCrLf) {
    // CR directly followed by LF is the one pair taken as a single break: LF CR gives two breaks,
    // and CR CR LF LF gives three.
    const std::pair<const char*, const char*> cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},         {"a\rb\r", "a\r\nb\r\n"},     {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},         {"\r\r\n\n", "\r\n\r\n\r\n"}, {"", ""},
        {"\xA1\xC1\r\n", "\xA1\xC1\r\n"},
    };
    for (const auto& [bytes, text] : cases) {
        TextDoc doc;
        doc.load(bytes);
        EXPECT_EQ(doc.text(), text) << bytes;
    }
    TextDoc withNul;
    // The length is passed because a plain C string would end at the NUL, leaving just the a.
    withNul.load(std::string("a\0b\n", 4));
    EXPECT_EQ(withNul.text(), std::string("a\0b\r\n", 5));
}

TEST(TextDoc, FlagFollowsEmptyLoadAppendAndClear) {
    TextDoc doc;
    EXPECT_FALSE(doc.isModified());
    doc.append("A");
    EXPECT_TRUE(doc.isModified());
    doc.clearModified();
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.text(), "A\r\n");
    doc.append("B");
    doc.load("L");
    EXPECT_FALSE(doc.isModified());
    doc.append("B");
    doc.clear();
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.text(), "");
}

TEST(TextDoc, RestoredTextIsKeptByteForByteWithItsFlag) {
    TextDoc doc;
    doc.append("shown");
    const TextDoc::Mark before = doc.mark();
    // 28 counts the written NUL and the literal's own terminator, so the kept text ends in two
    // NULs.
    const std::string kept("a\nlone LF, a lone CR\r and \0", 28);
    doc.restore(kept, true);
    EXPECT_EQ(doc.text(), kept);
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(doc.changesSince(before).replaced);  // a view shows it anew

    TextDoc other;
    other.append("x");
    other.clearModified();
    const TextDoc::Mark shown = doc.mark();
    // Assigning over a document counts as a replacement for a mark taken from it before, so a view
    // does not apply edits to a text they don't belong to.
    doc = other;
    EXPECT_EQ(doc.text(), "x\r\n");
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(doc.changesSince(shown).replaced);
}

int lineEnds(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A follower that saw the text at some point applies the changes since as one edit and has the
// text as it is, with the line of the edit and the lines it took out and put in.
TEST(TextDoc, ChangesSinceAMarkGiveTheTextAsItIs) {
    struct Step {
        enum { Append, Replace } kind;
        // Byte offsets into the text as the earlier steps left it, not into start: the last case
        // replaces 31 to 34, which exist once G is appended.
        size_t begin, end;  // for Replace
        const char* bytes;
        int firstLine;
    };
    const std::string start = "H1\r\nH2\r\n\r\nA\r\na\r\n\r\nB\r\n\r\nC\r\nc\r\n\r\n";
    const std::vector<std::vector<Step>> cases = {
        {{Step::Append, 0, 0, "D\r\n", 0}},
        {{Step::Replace, 18, 23, "B2\r\nb\r\n\r\n", 7}},
        {{Step::Replace, 18, 23, "", 7}, {Step::Append, 0, 0, "E", 0}},
        // a room corrected, then one in front of it removed, then a room appended
        {{Step::Replace, 23, 31, "C\r\n\r\n", 9},
         {Step::Replace, 10, 18, "", 4},
         {Step::Append, 0, 0, "F\r\n", 0}},
        // the same room corrected and corrected back
        {{Step::Replace, 10, 18, "X\r\n\r\n", 4}, {Step::Replace, 10, 15, "A\r\na\r\n\r\n", 4}},
        // a room appended, then corrected
        {{Step::Append, 0, 0, "G\r\n", 0}, {Step::Replace, 31, 34, "GG\r\ng\r\n", 12}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        TextDoc doc;
        doc.load(start);
        const TextDoc::Mark seen = doc.mark();
        for (const Step& step : cases[c]) {
            if (step.kind == Step::Append) {
                doc.append(step.bytes);
            } else {
                ASSERT_EQ(lineEnds(doc.text().substr(0, step.begin)) + 1, step.firstLine) << c;
                doc.replace(step.begin, step.end, step.bytes, step.firstLine);
            }
        }
        const TextChanges changes = doc.changesSince(seen);
        ASSERT_FALSE(changes.replaced) << c;
        ASSERT_EQ(changes.edits.size(), cases[c].size()) << c;
        const TextEdit edit = changes.combined(doc.text());
        std::string followed = start;
        // begin fits both texts because what lies ahead of it is unchanged; removed counts bytes
        // of the old text, inserted bytes of the new. In the fourth case an edit at 10 that takes
        // out 21 bytes and puts in 15 covers all three steps.
        followed.replace(edit.begin, edit.removed, doc.text().substr(edit.begin, edit.inserted));
        EXPECT_EQ(followed, doc.text()) << c;
        EXPECT_EQ(edit.firstLine, lineEnds(start.substr(0, edit.begin)) + 1) << c;
        EXPECT_EQ(edit.removedLines, lineEnds(start.substr(edit.begin, edit.removed))) << c;
        EXPECT_EQ(edit.insertedLines, lineEnds(doc.text().substr(edit.begin, edit.inserted))) << c;
        EXPECT_TRUE(doc.changesSince(doc.mark()).none()) << c;
    }
}

TEST(TextDoc, AFollowerFarBehindReadsTheTextAnew) {
    TextDoc doc;
    const TextDoc::Mark never;
    EXPECT_TRUE(doc.changesSince(never).replaced);
    const TextDoc::Mark seen = doc.mark();
    for (int i = 0; i < 5000; ++i) doc.append("room");
    // So many edits are more than the document keeps for a follower, while a mark taken late still
    // gets its single edit.
    EXPECT_TRUE(doc.changesSince(seen).replaced);
    const TextDoc::Mark recent = doc.mark();
    doc.append("room");
    EXPECT_EQ(doc.changesSince(recent).edits.size(), 1u);
}

}  // namespace
}  // namespace hestrel
