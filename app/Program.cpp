#include "app/Program.h"

#include "app/App.h"
#include "app/Reader.h"

namespace tav {

int RunProgram(Host& host, const std::vector<std::string>& /*arguments*/) {
    App app(host);
    Reader reader(app);
    host.setEventSink(&reader);
    host.loadMainWindow();
    const int code = host.runMessageLoop();
    host.setEventSink(nullptr);
    return code;
}

} // namespace tav
