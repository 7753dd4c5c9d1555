/*
 * Collects letters typed under Alt until they equal one exact word; a wrong letter stays until a
 * reset.
 */
#include "alt_key_buffer.h"

namespace hestrel::game {

bool AltKeyBuffer::press(int keyCode, bool altHeld) {
    if (keyCode < 'A' || keyCode > 'Z' || !altHeld) {
        letters_.clear();
        return false;
    }
    letters_ += static_cast<char>(keyCode);
    if (letters_ != "PLUM") return false;
    letters_.clear();
    return true;
}

}  // namespace hestrel::game
