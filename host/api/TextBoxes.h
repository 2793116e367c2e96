#pragma once

#include "HostTypes.h"
#include "host/text/TextEncoding.h"

#include <functional>
#include <string>
#include <string_view>

namespace tav {

// Gives a box its text again once it has let it go: the bytes, in the
// encoding, it was set with; false when they can no longer be had (the book's
// file changed or went). Called on the boxes' own thread only.
using TextSource = std::function<bool(std::string& bytes)>;

// Hidden word-wrapping text boxes, copies of the template "edit_copy". The box,
// not the program, decides where display lines break, with the real metrics of
// its font. Texts are UTF-8; offsets count characters from 0 (UTF-16 units in
// the Qt boxes), lines from 0.
class TextBoxes {
public:
    virtual ~TextBoxes() = default;

    // A new box copied from the template; never 0.
    virtual BoxId copyTemplate() = 0;
    virtual void setWidth(BoxId box, int pixels) = 0;
    virtual void setCharFormat(BoxId box, const std::string& face, int points, Colour colour) = 0;
    virtual void setVisible(BoxId box, bool visible) = 0;
    // A book's text goes in as its file has it, decoded by the box: there is
    // no second copy of it in another encoding. Given a source, the box may
    // let its text go once laid out, keeping only where its lines start, and
    // takes it from the source again when a line's text or a search needs it;
    // a text the source can no longer give reads as empty lines.
    virtual void setText(BoxId box, std::string_view text, TextEncoding encoding = TextEncoding::Utf8,
                         TextSource source = {}) = 0;

    // Whether the box's lines are there: lineCount and the line offsets
    // would neither wait nor lay the box out.
    virtual bool laidOut(BoxId box) = 0;
    // Waits at most timeoutMs for the box's lines, laying it or other boxes
    // out meanwhile; true when they are there (as laidOut).
    virtual bool waitLaidOut(BoxId box, int timeoutMs) = 0;
    // Display lines after wrapping; 1 for an empty box, 0 for an unknown box.
    virtual int lineCount(BoxId box) = 0;
    // The text of display line k (at most 8,187 characters); empty when out of range.
    virtual std::string lineText(BoxId box, int k) = 0;
    // Character offset of the first occurrence, case-sensitive; -1 when absent.
    virtual int findText(BoxId box, const std::string& text) = 0;
    // The display line holding the character at that offset.
    virtual int lineOfOffset(BoxId box, int offset) = 0;
    // The offset of the first character of display line k; -1 when out of range.
    virtual int lineStartOffset(BoxId box, int k) = 0;
};

} // namespace tav
