#pragma once

#include "host/api/HostTypes.h"

#include <map>

namespace tav {

// The sizes and visibility of the main window's controls kept as plain values,
// starting from the window's design, for hosts without real widgets (the fake
// host of the tests, the tools' host).
class ControlTable {
public:
    ControlTable() {
        m_controls[Control::MainWindow] = {400, 500, true};
        m_controls[Control::Canvas] = {400, 500, true};
        m_controls[Control::EditTemplate] = {400, 22, true};
        m_controls[Control::ListSurface] = {200, 450, false};
        m_controls[Control::ListTemplate] = {24, 24, false};
        m_controls[Control::ListBar] = {16, 450, false};
    }

    int width(Control c) const { return find(c).width; }
    int height(Control c) const { return find(c).height; }
    bool visible(Control c) const { return find(c).visible; }
    void setWidth(Control c, int pixels) { m_controls[c].width = pixels; }
    void setHeight(Control c, int pixels) { m_controls[c].height = pixels; }
    void setVisible(Control c, bool visible) { m_controls[c].visible = visible; }

private:
    struct State {
        int width = 0;
        int height = 0;
        bool visible = false;
    };
    const State& find(Control c) const {
        static const State none;
        auto it = m_controls.find(c);
        return it == m_controls.end() ? none : it->second;
    }

    std::map<Control, State> m_controls;
};

} // namespace tav
