#pragma once

#include "host/api/Host.h"
#include "state/AppState.h"

namespace tav {

// What every operation of the reader works on: the host it runs on and the
// program-wide state.
struct App {
    explicit App(Host& h) : host(h) {}
    Host& host;
    AppState state;
};

} // namespace tav
