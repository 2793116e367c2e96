#pragma once

#include "state/App.h"

namespace tav {

// The menu item "朗读.." and the command --read: reads the page shown aloud
// from its first line with the desktop's speech engine, then turns the page
// and goes on; again, it stops. Nothing without a book or an engine (said
// once in a message).
void ToggleReadingAloud(App& app);

// The engine has spoken the page: the next one is shown and read; after the
// book's last page reading ends.
void OnSpeechFinished(App& app);

// After each of the user's actions: a page turned by the user is read from
// its start; a hidden reader pauses (it never speaks), and goes on where it
// paused when it is shown again.
void FollowReaderForSpeech(App& app);

// Reads "其他/朗读语速" and "其他/朗读声音".
void ReadSpeechSettings(App& app);

} // namespace tav
