#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Text operations over the program's UTF-8 text. Positions count bytes from
// 1; a search that finds nothing gives -1.
//
// Searching, replacing and splitting only match at character boundaries (a
// well-formed pattern in well-formed text can match nowhere else; in text with
// stray bytes the boundaries are those the decoders count). The start position
// a caller passes is taken to be a character boundary. Taking parts by
// position (LeftText, RightText, MidText) counts plain bytes.

// First occurrence of what in text at or after byte position start (from 1).
// An empty what, or a start past the end, finds nothing; a start below 1
// searches from the beginning.
int FindText(std::string_view text, std::string_view what, int start = 1);
// As FindText, ignoring the case of ASCII letters.
int FindTextNoCase(std::string_view text, std::string_view what, int start = 1);
// Last occurrence of what in text.
int FindLastText(std::string_view text, std::string_view what);

// The first n bytes, the last n bytes, and n bytes from byte position start.
// Counts below 1 give ""; counts past the end stop at the end; MidText gives
// "" for a start below 1 or past the end.
std::string LeftText(std::string_view text, int n);
std::string RightText(std::string_view text, int n);
std::string MidText(std::string_view text, int start, int n);

// Every occurrence of from replaced by to, left to right without overlap.
// An empty from leaves the text as it is.
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);

// The text with every "%XY" (two hexadecimal digits) turned into that byte,
// as addresses carry them (an EPUB's links, a WebDAV server's hrefs); a "%"
// not followed by two such digits stays as it is.
std::string PercentDecoded(std::string_view text);

// The pieces of text between separators. An empty piece between two
// separators (or before the first) is kept; an empty last piece is dropped, so
// "a|b|" gives {"a", "b"}. Empty text gives no pieces; an empty separator gives
// the whole text as one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// The decimal number at the start of text: optional blanks (space, tab, CR,
// LF), an optional sign, digits with an optional decimal point and fraction.
// No exponent, no hexadecimal. 0 when there is no number:
//   "12.9" -> 12.9, "  -3x" -> -3, ".5" -> 0.5, "abc" -> 0.
double LeadingNumber(std::string_view text);
// LeadingNumber truncated toward zero and clamped to the int range.
int LeadingInt(std::string_view text);

// The decimal text of a number: whole numbers that fit in 64 bits plainly
// ("1000000000000000", never "1e+15"), other numbers as printf "%.13g" writes
// them (at most 13 significant digits, no trailing zeros): 5.0/300*100 ->
// "1.666666666667". Negative zero is "0".
std::string NumberText(double value);

// value rounded to places decimal places (negative places round to tens,
// hundreds, ...), halves away from zero. The rounding is done on the value's
// shortest 15-significant-digit decimal form, which is the number as the user
// wrote it, so 2.675 becomes 2.68 although the double nearest 2.675 lies just
// below it. Infinities and NaN come back unchanged.
double RoundHalfAway(double value, int places);

// ASCII letters A-Z lowered; every other byte unchanged.
std::string LowerText(std::string_view text);

// text without its half-width blanks (U+0020) and full-width blanks (U+3000).
std::string RemoveBlanks(std::string_view text);

} // namespace tav
