#include "TextOps.h"

#include "Unicode.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tav {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Byte offset of the first occurrence of what at a character boundary at or
// after from (itself a boundary), or npos. The fast byte search proposes a
// candidate; walking the characters up to it tells whether it starts one.
std::size_t findAtBoundary(std::string_view text, std::string_view what, std::size_t from) {
    if (what.empty())
        return npos;
    std::size_t boundary = from;
    std::size_t candidate = from;
    while (true) {
        std::size_t hit = text.find(what, candidate);
        if (hit == npos)
            return npos;
        while (boundary < hit)
            boundary += Utf8CharLength(text, boundary);
        if (boundary == hit)
            return hit;
        // hit was inside a character; the next candidate can only start at the
        // character after it.
        candidate = boundary;
    }
}

int toPosition(std::size_t offset) {
    return offset == npos || offset >= static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(offset) + 1;
}

std::size_t clampCount(int n, std::size_t size) {
    return n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), size);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int FindText(std::string_view text, std::string_view what, int start) {
    std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size())
        return -1;
    return toPosition(findAtBoundary(text, what, from));
}

int FindTextNoCase(std::string_view text, std::string_view what, int start) {
    start = std::max(start, 1);
    if (static_cast<std::size_t>(start) > text.size())
        return -1;
    // Lowering keeps every byte in place, so positions carry over; only the
    // part searched is lowered.
    const int found = FindText(LowerText(text.substr(static_cast<std::size_t>(start) - 1)), LowerText(what));
    return found < 0 ? -1 : found + start - 1;
}

int FindLastText(std::string_view text, std::string_view what) {
    std::size_t last = npos;
    for (std::size_t hit = findAtBoundary(text, what, 0); hit != npos;
         hit = findAtBoundary(text, what, hit + Utf8CharLength(text, hit)))
        last = hit;
    return toPosition(last);
}

std::string LeftText(std::string_view text, int n) {
    return std::string(text.substr(0, clampCount(n, text.size())));
}

std::string RightText(std::string_view text, int n) {
    std::size_t count = clampCount(n, text.size());
    return std::string(text.substr(text.size() - count));
}

std::string MidText(std::string_view text, int start, int n) {
    if (start < 1 || static_cast<std::size_t>(start) > text.size())
        return {};
    std::string_view rest = text.substr(static_cast<std::size_t>(start) - 1);
    return std::string(rest.substr(0, clampCount(n, rest.size())));
}

std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t done = 0;
    for (std::size_t hit = findAtBoundary(text, from, 0); hit != npos;
         hit = findAtBoundary(text, from, done)) {
        out.append(text.substr(done, hit - done)).append(to);
        done = hit + from.size();
    }
    out.append(text.substr(done));
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t done = 0;
    for (std::size_t hit = findAtBoundary(text, separator, 0); hit != npos;
         hit = findAtBoundary(text, separator, done)) {
        pieces.emplace_back(text.substr(done, hit - done));
        done = hit + separator.size();
    }
    pieces.emplace_back(text.substr(done));
    if (pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::size_t wholeDigits = i - digitsStart;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++fractionDigits;
    }
    if (wholeDigits + fractionDigits == 0)
        return 0;

    std::string_view number = text.substr(digitsStart, i - digitsStart);
    double value = 0;
    auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: huge if any whole digit is not 0, else tiny.
        bool huge = number.substr(0, wholeDigits).find_first_not_of('0') != npos;
        value = huge ? HUGE_VAL : 0.0;
    } else if (error != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

int LeadingInt(std::string_view text) {
    double value = std::trunc(LeadingNumber(text));
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

std::string NumberText(double value) {
    // std::to_chars writes the same digits as printf but ignores the C locale,
    // which a GUI toolkit may have set to one with a decimal comma.
    char buffer[64];
    std::to_chars_result written;
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isfinite(value) && value == std::trunc(value) && value >= -kTwoTo63 && value < kTwoTo63)
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    else
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, written.ptr);
}

double RoundHalfAway(double value, int places) {
    if (!std::isfinite(value) || value == 0)
        return value;
    places = std::clamp(places, -400, 400);

    // 15 significant digits: "d.dddddddddddddde+XX". Every decimal number of
    // up to 15 digits comes back from its nearest double unchanged this way.
    constexpr int kDigits = 15;
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific, kDigits - 1);
    char digits[kDigits];
    digits[0] = buffer[0];
    std::copy(buffer + 2, buffer + 1 + kDigits, digits + 1);
    int exponent = 0;
    const char* exponentText = buffer + 2 + kDigits;
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.ptr, exponent);

    // digits[i] stands for digits[i] * 10^(exponent - i); keep those down to 10^-places.
    const int keep = exponent + places + 1;
    if (keep >= kDigits)
        return value;
    if (keep < 0)
        return 0.0;
    std::int64_t kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (digits[i] - '0');
    if (digits[keep] >= '5')
        ++kept;
    if (kept == 0)
        return 0.0;

    // kept * 10^-places, read back as the double nearest that decimal number.
    char result[48];
    char* const last = result + sizeof result;
    const auto mantissa = std::to_chars(result, last, kept);
    if (mantissa.ec != std::errc() || mantissa.ptr == last)
        return value;
    *mantissa.ptr = 'e';
    const auto exponentWritten = std::to_chars(mantissa.ptr + 1, last, -places);
    if (exponentWritten.ec != std::errc())
        return value;
    double rounded = 0;
    if (std::from_chars(result, exponentWritten.ptr, rounded).ec != std::errc())
        rounded = HUGE_VAL; // past the largest double
    return value < 0 ? -rounded : rounded;
}

std::string LowerText(std::string_view text) {
    std::string out(text);
    // No byte of a UTF-8 character beyond ASCII is an ASCII letter.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string RemoveBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = Utf8CharLength(text, i);
        std::string_view character = text.substr(i, length);
        if (character != " " && character != "\u3000")
            out.append(character);
        i += length;
    }
    return out;
}

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace tav
