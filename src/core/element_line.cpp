/*
 * Works out an element line's load from its six input texts and writes the line that shows it. The
 * public functions share two templates for the loads, so a line being made and a printed line
 * being checked go through the same arithmetic.
 */
#include "element_line.h"

#include "core/numbers.h"
#include "core/report_format.h"

namespace hestrel {
namespace {

using report_format::kElementLineWidth;
using report_format::texts;

// Multiplies the inputs in the order typed, converting each just before it is used.
template <typename Field>
Extended product(const std::array<Field, 6>& fields, size_t count) {
    Extended value = parseFloat(fields[0]);
    // Left to right, so the first bad input throws before later ones are read.
    for (size_t i = 1; i < count; ++i) value = fp::mul(value, parseFloat(fields[i]));
    return value;
}

template <typename Field>
float ordinary(const std::array<Field, 6>& fields) {
    return fp::narrow(product(fields, 6));
}

template <typename Field>
float infiltration(const std::array<Field, 6>& fields) {
    // 10 × 2 × 40 × 3 × 1.4 × 0.281 / 2 gives 472.08. Only the final result is narrowed to float.
    return fp::narrow(fp::div(fp::mul(product(fields, 5), 0.281L), parseFloat(fields[5])));
}

std::string lineStart(std::string_view kindText, const std::array<std::string, 6>& fields,
                      size_t count) {
    std::string text;
    text.reserve(kElementLineWidth + 16);
    text.append(kindText).append(texts().load).append(fields[0]);
    for (size_t i = 1; i < count; ++i) text.append(texts().times).append(fields[i]);
    return text;
}

ElementLine finished(std::string text, float load) {
    // A longer text is not cut; its equals sign just moves right.
    if (text.size() < kElementLineWidth) text.resize(kElementLineWidth, ' ');
    text += texts().equals;
    text += formatNumber(load, 0);
    return {load, std::move(text)};
}

}  // namespace

float ordinaryLoad(const std::array<std::string_view, 6>& fields) {
    return ordinary(fields);
}

float infiltrationLoad(const std::array<std::string_view, 6>& fields) {
    return infiltration(fields);
}

ElementLine ordinaryLine(std::string_view kindText, const std::array<std::string, 6>& fields) {
    return finished(lineStart(kindText, fields, 6), ordinary(fields));
}

ElementLine infiltrationLine(std::string_view kindText, const std::array<std::string, 6>& fields) {
    // Computed first, so a bad input throws before any text is built.
    const float load = infiltration(fields);
    std::string text = lineStart(kindText, fields, 5);
    text.append(texts().times).append(texts().infiltrationFactor).append(fields[5]);
    return finished(std::move(text), load);
}

}  // namespace hestrel
