#include "text_doc.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(doc.text(), "X\r\nY");
    doc.append("Z");
    EXPECT_EQ(doc.text(), "X\r\nY\r\nZ");

    doc.load("X");
    doc.append("S1\r\nS2\r\n");
    doc.append("T");
    EXPECT_EQ(doc.text(), "X\r\nS1\r\nS2\r\nT\r\n");
}

TEST(TextDoc, LoadingMakesEveryLineBreakCrLf) {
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
    const unsigned long before = doc.replacements();
    const std::string kept("a\nlone LF, a lone CR\r and \0", 28);
    doc.restore(kept, true);
    EXPECT_EQ(doc.text(), kept);
    EXPECT_TRUE(doc.isModified());
    EXPECT_GT(doc.replacements(), before);  // a view shows it anew

    TextDoc other;
    other.append("x");
    other.clearModified();
    const unsigned long shown = doc.replacements();
    doc = other;
    EXPECT_EQ(doc.text(), "x\r\n");
    EXPECT_FALSE(doc.isModified());
    EXPECT_GT(doc.replacements(), shown);
}

}  // namespace
}  // namespace hestrel
