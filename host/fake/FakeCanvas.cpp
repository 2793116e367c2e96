/*
 * Turns drawing calls into entries of one growing log, copying in the colour in force at that
 * moment, so later state changes leave earlier entries as they were; the queries return copies cut
 * from that log.
 */
#include "host/fake/FakeCanvas.h"

#include <algorithm>
#include <iterator>

namespace tav {

void FakeCanvas::clear() {
    m_calls.push_back({.kind = DrawCall::Kind::Clear, .colour = m_back});
}

void FakeCanvas::writeText(int x, int y, const std::string& text) {
    m_calls.push_back(
        {.kind = DrawCall::Kind::Text, .x = x, .y = y, .text = text, .colour = m_text, .font = m_font});
}

void FakeCanvas::drawLine(int x1, int y1, int x2, int y2) {
    m_calls.push_back({.kind = DrawCall::Kind::Line, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .colour = m_pen});
}

// The font is not recorded, so underlines drawn under different fonts can still compare equal.
void FakeCanvas::underlineText(int x, int y, const std::string& text, int from, int count) {
    m_calls.push_back({.kind = DrawCall::Kind::Underline,
                       .x = x,
                       .y = y,
                       .x2 = from,
                       .y2 = count,
                       .text = text,
                       .colour = m_text});
}

std::vector<DrawCall> FakeCanvas::screen() const {
    auto lastClear = std::find_if(m_calls.rbegin(), m_calls.rend(),
                                  [](const DrawCall& c) { return c.kind == DrawCall::Kind::Clear; });
    // base() points one past the Clear found, so stepping back keeps it: for Text, Clear, Line it
    // points at Line and the result is Clear, Line. With no Clear the whole log is returned.
    auto from = lastClear == m_calls.rend() ? m_calls.begin() : std::prev(lastClear.base());
    return {from, m_calls.end()};
}

// Searches the whole log, so texts from before the last Clear are included, unlike in screen().
std::vector<DrawCall> FakeCanvas::texts() const {
    std::vector<DrawCall> out;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out),
                 [](const DrawCall& c) { return c.kind == DrawCall::Kind::Text; });
    return out;
}

} // namespace tav
