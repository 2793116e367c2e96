#pragma once

namespace tav {

// Font sizes in points the page can be laid out in. A size the reader cannot
// honour falls back to a usable one: none (0) or a negative size gives the
// usual 10 points, a huge one the largest size (200 points, 267 pixels: a
// line or two a page, still readable and still within what fonts render).
inline constexpr int kDefaultFontPoints = 10;
inline constexpr int kMaxFontPoints = 200;

constexpr int UsableFontSize(int points) {
    if (points <= 0)
        return kDefaultFontPoints;
    return points > kMaxFontPoints ? kMaxFontPoints : points;
}

} // namespace tav
