#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

// The report's line format in one place: the fixed texts that the room operations write and
// that reading a report back looks for, and one walk over a report's lines. A label spelled a
// second time elsewhere would part from this one when the format changes.
namespace hestrel::report_format {

constexpr size_t kSeparatorWidth = 60;    // the lines of "-" and of "*"
constexpr size_t kElementLineWidth = 50;  // the "=" of every element line stands in this column

enum class TotalLabel { Whole, First, Second, Bottom, Middle, Top };
inline constexpr size_t kTotalLabelCount = 6;

// The fixed texts, in GBK.
struct Texts {
    std::string separator;  // 60 × "-"
    std::string stars;      // 60 × "*", a room's first line
    // The room header line: type label, type, number label (after five spaces), number,
    // temperature label (after four spaces), temperature.
    std::string roomType;           // "房间类型:"
    std::string roomNumber;         // "房间编号:"
    std::string indoorTemperature;  // "室内计算温度:"
    std::string beforeNumber;       // the five spaces between the type and the number label
    std::string beforeTemperature;  // the four spaces between the number and the next label
    // Element lines: kind, "耗热量:", the inputs joined by "×", padding, "=", the load. The
    // infiltration line puts "×0.281/" before its last input.
    std::string load;
    std::string times;
    std::string infiltrationFactor;  // "0.281/"
    std::string equals;
    // Total lines: label, load, seven spaces, "热指标:", heat index.
    std::array<std::string, kTotalLabelCount> totals;
    std::string beforeHeatIndex;
    std::string heatIndex;
};
const Texts& texts();

const std::string& totalLabelText(TotalLabel label);

inline bool isRepeated(std::string_view line, char c) {
    if (line.size() != kSeparatorWidth || line[0] != c) return false;
    const std::string& full = c == '*' ? texts().stars : texts().separator;
    return std::memcmp(line.data(), full.data(), kSeparatorWidth) == 0;
}
inline bool isStarLine(std::string_view line) {
    return isRepeated(line, '*');
}
inline bool isSeparatorLine(std::string_view line) {
    return isRepeated(line, '-');
}

// Walks a report line by line from a line start: each line without its line end (CR LF, or a
// lone LF), where it begins and where the next one starts, and its number counted from 1.
class Lines {
public:
    Lines(std::string_view text, size_t from = 0, int number = 1)
        : text_(text), next_(from), number_(number - 1) {}

    bool next() {
        if (next_ >= text_.size()) return false;
        begin_ = next_;
        const void* found = std::memchr(text_.data() + begin_, '\n', text_.size() - begin_);
        const size_t lineFeed =
            found ? static_cast<size_t>(static_cast<const char*>(found) - text_.data())
                  : text_.size();
        next_ = found ? lineFeed + 1 : text_.size();
        end_ = lineFeed > begin_ && found && text_[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
        ++number_;
        return true;
    }
    std::string_view line() const { return text_.substr(begin_, end_ - begin_); }
    size_t begin() const { return begin_; }
    size_t end() const { return end_; }
    size_t nextBegin() const { return next_; }
    int number() const { return number_; }

private:
    std::string_view text_;
    size_t next_;
    size_t begin_ = 0;
    size_t end_ = 0;
    int number_;
};

}  // namespace hestrel::report_format
