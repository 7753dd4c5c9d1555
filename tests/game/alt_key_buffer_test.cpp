/*
 * Feeds key presses to a buffer that opens a game once the letters typed in one hold of Alt spell
 * PLUM, and checks how many games open and which letters remain. A press without Alt, or of a key
 * that is no letter, empties the buffer.
 */
#include "game/alt_key_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace hestrel::game {
namespace {

constexpr int kAlt = 18;    // the Alt key itself
constexpr int kShift = 16;  // the Shift key itself
constexpr int kEscape = 27;

struct Press {
    int key;
    bool alt;
};

struct KeyCase {
    const char* name;
    std::vector<Press> presses;
    int opened;  // how many games the presses open
    const char* left;
};

// Alt's own press leads the sequence; being no letter, it empties the buffer, which is why joining
// PL and UM leaves just UM and opens nothing.
std::vector<Press> withAlt(const char* letters) {
    std::vector<Press> presses{{kAlt, true}};
    for (const char* c = letters; *c; ++c) presses.push_back({*c, true});
    return presses;
}

std::vector<Press> joined(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AltKeyBuffer, KeySequences) {
    // The letters must be exactly the word, not merely end in it: PPLUM opens nothing. Once a game
    // opens the buffer is empty again, so PLUMPLUM opens two.
    const KeyCase cases[] = {
        {"PLUM with Alt held", withAlt("PLUM"), 1, ""},
        {"twice in one hold", withAlt("PLUMPLUM"), 2, ""},
        {"without Alt", {{'P', false}, {'L', false}, {'U', false}, {'M', false}}, 0, ""},
        {"a wrong letter spoils the hold", withAlt("PXLUM"), 0, "PXLUM"},
        {"a fresh hold after a wrong letter", joined(withAlt("PXLUM"), withAlt("PLUM")), 1, ""},
        {"Alt pressed again in the middle", joined(withAlt("PL"), withAlt("UM")), 0, "UM"},
        {"a repeated key adds its letter each time", withAlt("PPLUM"), 0, "PPLUM"},
        {"Shift held as well (Shift pressed before Alt)",
         joined({{kShift, false}}, withAlt("PLUM")), 1, ""},
        {"Shift pressed during the hold empties it",
         joined(withAlt("PL"), {{kShift, true}, {'U', true}, {'M', true}}), 0, "UM"},
        {"a key outside the letters", joined(withAlt("PLU"), {{kEscape, true}, {'M', true}}), 0,
         "M"},
        {"letter without Alt empties", joined(withAlt("PLU"), {{'M', false}}), 0, ""},
        {"digits and brackets are no letters", joined(withAlt("PL"), {{'[', true}}), 0, ""},
    };
    for (const auto& c : cases) {
        AltKeyBuffer buffer;
        int opened = 0;
        // press tells whether this key opened a game, so each success adds one.
        for (const Press& press : c.presses) opened += buffer.press(press.key, press.alt);
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(buffer.letters(), c.left) << c.name;
    }
}

}  // namespace
}  // namespace hestrel::game
