#pragma once

#include "state/App.h"

namespace tav {

// Asks the update server (the setting 其他/更新地址) for the newest version and,
// when it differs from this one, offers to update: Yes starts the updater with
// the package address and ends the reader. On the way it deletes updaters and
// a staging directory left from earlier updates. An empty address, or a
// program installed by the package manager, makes no request at all.
// Runs at start-up (unless 其他/自动更新 is "假") and from the settings window.
enum class UpdateOffer {
    None,     // nothing newer, or no answer
    Declined, // the user said No; the main window stays hidden
    Accepted, // the updater was started and the program is ending
};
UpdateOffer CheckForUpdate(App& app);

// Whether start-up runs the check: unless 其他/自动更新 reads exactly "假".
bool UpdateCheckAtStartUp(App& app);

} // namespace tav
