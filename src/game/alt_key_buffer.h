#pragma once

#include <string>

namespace hestrel::game {

// The hidden way into the game: the About box hands it every key pressed, and the letters
// P, L, U, M typed in one continuous hold of Alt open a game. Any other key (Alt itself
// included) or a letter without Alt starts it afresh; a wrong letter with Alt spoils it until
// then. It lives as long as the About box, so letters survive closing the box.
class AltKeyBuffer {
public:
    // Key codes as the window system gives them; the letter keys are 65 ('A') to 90 ('Z'),
    // each repeat of a held key counting as one more press. True when the game should open.
    bool press(int keyCode, bool altHeld);

    const std::string& letters() const { return letters_; }

private:
    std::string letters_;
};

}  // namespace hestrel::game
