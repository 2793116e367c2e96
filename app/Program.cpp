#include "app/Program.h"

#include "app/Reader.h"
#include "state/App.h"

namespace tav {

int RunProgram(Host& host, const std::vector<std::string>& arguments) {
    App app(host);
    Reader reader(app);
    host.setEventSink(&reader);
    host.loadMainWindow();
    // A book named on the command line opens as if it had been dropped on the window.
    if (reader.running() && !arguments.empty())
        reader.onFileDropped(arguments.front());
    const int code = host.runMessageLoop();
    host.setEventSink(nullptr);
    return code;
}

} // namespace tav
