#include "text_search.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/gbk.h"

namespace hestrel {
namespace {

bool isLatinLetter(char byte) {
    const char lower = static_cast<char>(byte | 0x20);
    return lower >= 'a' && lower <= 'z';
}

// Tells whether places of a text, asked in ascending order, are where characters begin. It walks
// the characters from the last place known to begin one (a line's start at worst), so a whole
// search walks the text at most once.
class Boundaries {
public:
    explicit Boundaries(std::string_view text) : text_(text) {}

    bool at(size_t place) {
        const size_t lineEnd = text_.substr(known_, place - known_).rfind('\n');
        if (lineEnd != std::string_view::npos) known_ += lineEnd + 1;
        while (known_ < place) known_ += gbk::characterLength(text_, known_);
        return known_ == place;
    }

private:
    std::string_view text_;
    size_t known_ = 0;  // a character begins here, at or before the places asked
};

// The needle with the bytes that match either case marked, and its longest run of bytes that
// match only themselves: the run is looked for first, with the library's fast search.
class Needle {
public:
    explicit Needle(std::string_view bytes) : bytes_(bytes), folded_(bytes.size(), false) {
        for (size_t at = 0; at < bytes.size(); at += gbk::characterLength(bytes, at)) {
            folded_[at] = gbk::characterLength(bytes, at) == 1 && isLatinLetter(bytes[at]);
        }
        for (size_t at = 0; at < bytes.size();) {
            size_t end = at;
            while (end < bytes.size() && !folded_[end]) ++end;
            if (end - at > anchorLength_) {
                anchor_ = at;
                anchorLength_ = end - at;
            }
            at = end + 1;
        }
    }

    size_t size() const { return bytes_.size(); }

    bool matchesAt(std::string_view text, size_t at) const {
        if (text.size() - at < bytes_.size()) return false;
        for (size_t i = 0; i < bytes_.size(); ++i) {
            const char byte = text[at + i];
            if (folded_[i] ? (byte | 0x20) != (bytes_[i] | 0x20) : byte != bytes_[i]) return false;
        }
        return true;
    }

    // The first place at or after `at` where a match could begin, or npos.
    size_t nextCandidate(std::string_view text, size_t at) {
        if (anchorLength_ > 0) {
            const size_t from = at + anchor_;
            if (from >= text.size()) return std::string_view::npos;
            const size_t found = text.find(bytes_.substr(anchor_, anchorLength_), from);
            return found != std::string_view::npos ? found - anchor_ : std::string_view::npos;
        }
        // Letters alone: the first one in either case.
        const char lower = static_cast<char>(bytes_[0] | 0x20);
        return std::min(nextByte(text, at, lower, nextLower_),
                        nextByte(text, at, static_cast<char>(lower & ~0x20), nextUpper_));
    }

private:
    // Where `byte` is next at or after `at` (npos: nowhere), remembered until the search passes
    // it, as the places asked only grow.
    static size_t nextByte(std::string_view text, size_t at, char byte,
                           std::optional<size_t>& known) {
        if (!known || (*known != std::string_view::npos && *known < at)) {
            const void* found =
                at < text.size() ? std::memchr(text.data() + at, byte, text.size() - at) : nullptr;
            known = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data())
                          : std::string_view::npos;
        }
        return *known;
    }

    std::string_view bytes_;
    std::vector<bool> folded_;
    size_t anchor_ = 0;
    size_t anchorLength_ = 0;
    std::optional<size_t> nextLower_;
    std::optional<size_t> nextUpper_;
};

}  // namespace

std::vector<size_t> findText(std::string_view text, std::string_view needle, size_t from,
                             size_t to) {
    std::vector<size_t> matches;
    to = std::min(to, text.size());
    if (needle.empty()) return matches;
    Needle wanted(needle);
    Boundaries boundaries(text);
    for (size_t at = from; at < to;) {
        const size_t candidate = wanted.nextCandidate(text, at);
        if (candidate >= to) break;
        if (wanted.matchesAt(text, candidate) && boundaries.at(candidate)) {
            matches.push_back(candidate);
            at = candidate + wanted.size();
        } else {
            at = candidate + 1;
        }
    }
    return matches;
}

}  // namespace hestrel
