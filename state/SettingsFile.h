#pragma once

#include "state/App.h"

#include <string>

namespace tav {

// "Ebook.ini" in the run directory: the one settings file every folder reads.
inline std::string SettingsPath(const App& app) {
    return app.host.runDirectory() + "/Ebook.ini";
}

} // namespace tav
