/*
 * Owns the state and the event sink for one run, detaching the sink before both are destroyed.
 */
#include "app/Program.h"

#include "app/Reader.h"
#include "state/App.h"

namespace tav {

int RunProgram(Host& host, const std::string& book) {
    App app(host);
    Reader reader(app, book);
    host.setEventSink(&reader);
    host.loadMainWindow();
    const int code = host.runMessageLoop();
    host.setEventSink(nullptr);
    return code;
}

} // namespace tav
