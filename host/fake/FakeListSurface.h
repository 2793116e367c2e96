/*
 * Drawing state set by one call is stamped onto the rows written after it, as on the canvas, while
 * objects live in a map under the ids handed out. The bar's position is kept between 0 and its
 * maximum, and the callback hears of a move only when the clamped position differs from the old
 * one.
 */
#pragma once

#include "host/api/ListSurface.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tav {

// Records the list panel's drawing and keeps its objects and scroll bar, so
// tests can read rows, colours and the highlight's place.
class FakeListSurface final : public ListSurface {
public:
    struct Row {
        int x, y;
        std::string text;
        Colour colour;
        int angle;
        bool operator==(const Row&) const = default;
    };
    struct Object {
        int x, y;
        bool visible;
    };

    // Only the rows go; the colour, angle, picture and objects carry over to the next drawing.
    void clear() override {
        m_rows.clear();
        ++m_clears;
    }
    void setTextColour(Colour c) override { m_colour = c; }
    void setFontAngle(int tenths) override { m_angle = tenths; }
    void writeText(int x, int y, const std::string& text) override {
        m_rows.push_back({x, y, text, m_colour, m_angle});
    }
    void setTemplatePicture(const Picture& picture, int transparencyPercent) override {
        m_picture = picture;
        m_transparency = transparencyPercent;
    }
    int createObject(int x, int y) override {
        // Objects are never erased, so size + 1 is a free id as long as callers use only ids from
        // here: after 1 and 2 comes 3.
        const int id = static_cast<int>(m_objects.size()) + 1;
        m_objects[id] = {x, y, true};
        return id;
    }
    void moveObject(int id, int x, int y) override {
        m_objects[id].x = x;
        m_objects[id].y = y;
    }
    void showObject(int id, bool visible) override { m_objects[id].visible = visible; }
    int barPosition() const override { return m_position; }
    // The maximum must be set first: while it is still 0, asking for position 5 gives 0.
    void setBarPosition(int position) override;
    int barMaximum() const override { return m_maximum; }
    void setBarMaximum(int maximum) override;
    void redrawBar() override {}

    // Called for every change of the bar's position, as the real bar reports it.
    void onBarChanged(std::function<void(int)> f) { m_onChanged = std::move(f); }
    const std::vector<Row>& rows() const { return m_rows; }
    int clears() const { return m_clears; }
    const Picture& picture() const { return m_picture; }
    int transparency() const { return m_transparency; }
    // Not const because looking up an unknown id inserts an object at 0, 0, hidden.
    const Object& object(int id) { return m_objects[id]; }

private:
    std::vector<Row> m_rows;
    int m_clears = 0;
    Colour m_colour = 0;
    int m_angle = 0;
    Picture m_picture;
    int m_transparency = 0;
    std::map<int, Object> m_objects;
    int m_position = 0;
    int m_maximum = 0;
    std::function<void(int)> m_onChanged;
};

} // namespace tav
