#include "tools/ToolHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <utility>

namespace tav {

ToolHost::ToolHost(std::string runDirectory, Canvas* canvas)
    : m_runDirectory(std::move(runDirectory)), m_canvas(canvas) {
    // The main window's design: 400 x 500, the canvas filling it.
    m_controls[Control::MainWindow] = {400, 500, true};
    m_controls[Control::Canvas] = {400, 500, true};
    m_controls[Control::EditTemplate] = {400, 22, true};
    m_controls[Control::ListSurface] = {200, 450, false};
    m_controls[Control::ListTemplate] = {24, 24, false};
    m_controls[Control::ListBar] = {16, 450, false};
    m_clock.start();
}

int ToolHost::controlWidth(Control c) const {
    auto it = m_controls.find(c);
    return it == m_controls.end() ? 0 : it->second.width;
}

int ToolHost::controlHeight(Control c) const {
    auto it = m_controls.find(c);
    return it == m_controls.end() ? 0 : it->second.height;
}

void ToolHost::setControlWidth(Control c, int pixels) {
    m_controls[c].width = pixels;
    if (c == Control::Canvas)
        m_nullCanvas.setSize(pixels, m_nullCanvas.height());
}

void ToolHost::setControlHeight(Control c, int pixels) {
    m_controls[c].height = pixels;
    if (c == Control::Canvas)
        m_nullCanvas.setSize(m_nullCanvas.width(), pixels);
}

bool ToolHost::controlVisible(Control c) const {
    auto it = m_controls.find(c);
    return it != m_controls.end() && it->second.visible;
}

void ToolHost::processPendingEvents() {
    QCoreApplication::processEvents();
    if (m_onPending)
        m_onPending();
}

void ToolHost::wait(int milliseconds) {
    const std::int64_t end = uptimeMs() + milliseconds;
    while (uptimeMs() < end) {
        processPendingEvents();
        QThread::msleep(static_cast<unsigned long>(std::min<std::int64_t>(10, end - uptimeMs())));
    }
}

LocalTime ToolHost::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
            now.time().second()};
}

MessageResult ToolHost::messageBox(const std::string& text, int style, const std::string& title) {
    m_messages.push_back({text, style, title, m_onTop});
    return (style & 0xF) == msgbox::kYesNo ? MessageResult::Yes : MessageResult::Ok;
}

std::optional<std::string> ToolHost::openFileDialog(const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
    ++m_fileDialogs;
    return std::exchange(m_fileAnswer, std::nullopt);
}

} // namespace tav
