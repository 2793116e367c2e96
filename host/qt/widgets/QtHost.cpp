#include "host/qt/widgets/QtHost.h"

#include "host/files/NativePath.h"
#include "host/qt/common/FileNameBytes.h"
#include "host/qt/common/FixedWindowSize.h"
#include "host/qt/common/QtText.h"
#include "host/qt/common/StartTrace.h"
#include "host/qt/desktop/ChannelServer.h"
#include "host/qt/desktop/SignalWatcher.h"
#include "host/qt/widgets/HeldKeyGuard.h"
#include "host/qt/widgets/InputBox.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/PopupMenu.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtGlobalInput.h"
#include "host/qt/widgets/QtListSurface.h"
#include "host/qt/widgets/QtSettingsWindow.h"
#include "host/qt/widgets/QtWindowEffects.h"
#include "host/qt/widgets/WindowDrag.h"
#include "host/qt/widgets/WindowSizing.h"
#include "host/qt/x11/X11Activate.h"
#include "host/qt/x11/X11CloseWatcher.h"
#include "host/qt/x11/X11KeysDown.h"
#include "host/text/TextOps.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace tav {

namespace {

// A running reader answers within a few event-loop turns; one busy loading a
// book answers between its steps.
constexpr int kHandOverTimeoutMs = 5000;

// The open dialog, whose choice is the file system's bytes: Qt shows a name
// that is no UTF-8 with U+FFFD and would refuse it as missing, so the choice
// is looked up by its bytes first (FileNameBytes).
class BookFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    const std::string& chosen() const { return m_chosen; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            std::string bytes = FileNameBytes(files.constFirst());
            struct stat info;
            if (::stat(NativePath(bytes).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                m_chosen = std::move(bytes);
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    std::string m_chosen;
};

} // namespace

QtHost::QtHost(std::string runDirectory)
    : m_runDirectory(std::move(runDirectory)), m_window(std::make_unique<MainWindow>()),
      m_menu(std::make_unique<PopupMenu>(m_window.get())) {
    m_clock.start();
    QApplication::setQuitOnLastWindowClosed(false);
    m_speech = std::make_unique<QtSpeech>([this] {
        if (m_sink)
            m_sink->onSpeechFinished();
    });

    MainWindow* window = m_window.get();
    QObject::connect(window, &MainWindow::closeRequested, window, [this] {
        if (m_sink)
            m_sink->onCloseRequested();
    });
    QObject::connect(window, &MainWindow::keyPressed, window, [this](int key, int modifiers) {
        if (m_sink)
            m_sink->onReaderKey(key, modifiers);
    });
    QObject::connect(window, &MainWindow::fileDropped, window, [this](const std::string& path) {
        if (m_sink)
            m_sink->onFileDropped(path);
    });
    QObject::connect(window->canvas(), &QtCanvas::leftPressed, window, [this](int x, int y) {
        if (m_sink)
            m_sink->onCanvasLeftPress(x, y);
    });
    QObject::connect(window->canvas(), &QtCanvas::rightPressed, window, [this](int x, int y) {
        if (m_sink)
            m_sink->onCanvasRightPress(x, y);
    });
    // Text is measured for the screen's ratio the page is shown at.
    m_boxes.setPixelRatio(window->canvas()->ratio());
    QObject::connect(window->canvas(), &QtCanvas::ratioChanged, window,
                     [this](qreal ratio) { m_boxes.setPixelRatio(ratio); });
    QtListSurface* list = window->listSurface();
    QObject::connect(list, &QtListSurface::mouseMoved, window, [this](int x, int y) {
        if (m_sink)
            m_sink->onListMouseMove(x, y);
    });
    QObject::connect(list, &QtListSurface::wheelTurned, window, [this](int distance) {
        if (m_sink)
            m_sink->onListWheel(distance);
    });
    QObject::connect(list, &QtListSurface::objectDoubleClicked, window, [this](int id) {
        if (m_sink)
            m_sink->onListObjectDoubleClick(id);
    });
    QObject::connect(list, &QtListSurface::objectRightPressed, window, [this](int id) {
        if (m_sink)
            m_sink->onListObjectRightPress(id);
    });
    QObject::connect(list, &QtListSurface::objectDestroyed, window, [this](int id) {
        if (m_sink)
            m_sink->onListObjectDestroyed(id);
    });
    QObject::connect(list, &QtListSurface::barChanged, window, [this](int position) {
        if (m_sink)
            m_sink->onListBarChanged(position);
    });
    QObject::connect(window, &MainWindow::activationChanged, window, [this](bool active) {
        if (!m_sink)
            return;
        if (active)
            m_sink->onMainWindowActivated();
        else
            m_sink->onMainWindowDeactivated();
    });
    m_input =
        std::make_unique<QtGlobalInput>([this] { return m_sink; }, [window] { return window->nativeId(); });
    m_effects = std::make_unique<QtWindowEffects>(
        window,
        [this] {
            if (m_sink)
                m_sink->onEdgePollTick();
        },
        [this](int kind) {
            if (m_sink)
                m_sink->onTrayEvent(kind);
        });
    m_turnClock = new QTimer(window);
    QObject::connect(m_turnClock, &QTimer::timeout, window, [this] {
        if (m_sink)
            m_sink->onClockTick();
    });
    m_watch = new QTimer(window);
    QObject::connect(m_watch, &QTimer::timeout, window, [this] {
        if (m_sink)
            m_sink->onWatchTick();
    });
    // A close from the window manager that a modal window would swallow.
    m_closeWatcher = std::make_unique<X11CloseWatcher>(*window, [this] {
        if (m_sink)
            m_sink->onCloseRequested();
    });
    m_signals = new SignalWatcher(window);
    QObject::connect(m_signals, &SignalWatcher::endRequested, window, [this] {
        if (m_sink)
            m_sink->onCloseRequested();
    });
}

bool QtHost::otherInstanceRunning(const std::string& name) {
    m_guardName = InstanceGuard::socketNameHere(name);
    if (m_guard.otherHolds(name))
        return true;
    if (!m_channel)
        m_channel = std::make_unique<ChannelServer>([this](const ChannelRequest& request) {
            if (!m_sink)
                return;
            if (request.command)
                m_sink->onRemoteCommand(*request.command);
            else
                m_sink->onBookHandedOver(PathFromNative(request.book));
        });
    // A reader whose channel cannot be made still runs; later starts then
    // find no one to hand their command to.
    m_channel->listen(ChannelPath(m_guardName));
    return false;
}

void QtHost::releaseInstanceGuard() {
    // The channel goes first: once the guard is free, the next reader makes its own.
    if (m_channel)
        m_channel->close();
    m_guard.release();
}

bool QtHost::handOverBook(const std::string& path) {
    const ChannelRequest request{std::nullopt, NativePath(path)};
    return SendToRunningReaderOf(m_guardName, request, kHandOverTimeoutMs) == HandOver::Taken;
}

QtHost::~QtHost() {
    // The effects and the settings window hold pieces of the window: they go first.
    m_settings.reset();
    m_effects.reset();
}

void QtHost::setClockPeriod(int milliseconds) {
    if (milliseconds <= 0)
        m_turnClock->stop();
    else
        m_turnClock->start(milliseconds);
}

void QtHost::setWatchPeriod(int milliseconds) {
    if (!m_watch)
        return;
    if (milliseconds <= 0)
        m_watch->stop();
    else
        m_watch->start(milliseconds);
}

void QtHost::sizeWindowInteractively() {
    if (!m_border)
        return;
    const std::optional<QSize> size = SizeInteractively(*m_window);
    endIfEnded();
    if (size) {
        setControlWidth(Control::MainWindow, size->width());
        setControlHeight(Control::MainWindow, size->height());
    }
}

void QtHost::runSettingsWindow() {
    // A fresh window each time, as the design loads it.
    m_settings = std::make_unique<QtSettingsWindow>(m_window.get(), [this] { return m_sink; });
    m_settings->runModal();
    endIfEnded();
}

SettingsWindow& QtHost::settingsWindow() {
    if (!m_settings)
        m_settings = std::make_unique<QtSettingsWindow>(m_window.get(), [this] { return m_sink; });
    return *m_settings;
}

void QtHost::loadMainWindow() {
    if (m_sink)
        m_sink->onMainWindowCreated();
}

void QtHost::showMainWindow() {
    m_window->show();
}

int QtHost::runMessageLoop() {
    if (m_ended)
        return m_exitCode;
    m_looping = true;
    if (StartTraceOn())
        QTimer::singleShot(0, m_window.get(), [this] { TraceStartIdle(m_window->canvas()->generation()); });
    const int code = QApplication::exec();
    m_looping = false;
    return m_ended ? m_exitCode : code;
}

void QtHost::destroyMainWindow() {
    // The window's objects go with it; the reader hears of them first.
    m_window->listSurface()->destroyObjects();
    m_effects->shutDown();
    m_window->hide();
    endProgram(0);
}

void QtHost::endProgram(int exitCode) {
    m_ended = true;
    m_exitCode = exitCode;
    if (m_looping)
        QApplication::exit(exitCode);
    // A message the program ended under (a close during a load's error
    // message, a signal during the update offer) goes with it, and the
    // process ends as the message returns.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

QWidget* QtHost::widgetOf(Control c) const {
    switch (c) {
    case Control::MainWindow:
        return m_window.get();
    case Control::Canvas:
        return m_window->canvas();
    case Control::ListSurface:
        return m_window->listSurface();
    case Control::ListBar:
        return m_window->listSurface()->bar();
    default:
        return nullptr;
    }
}

ScreenRect QtHost::mainScreen() const {
    const QScreen* screen = m_window->screen();
    if (!screen)
        return {};
    const QRect r = screen->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int QtHost::controlWidth(Control c) const {
    // A window tucked against a screen edge keeps its full size.
    if (c == Control::MainWindow)
        return m_effects->fullWindowSize().width();
    const QWidget* w = widgetOf(c);
    return w ? w->width() : m_controls.width(c);
}

int QtHost::controlHeight(Control c) const {
    if (c == Control::MainWindow)
        return m_effects->fullWindowSize().height();
    const QWidget* w = widgetOf(c);
    return w ? w->height() : m_controls.height(c);
}

void QtHost::setControlWidth(Control c, int pixels) {
    if (c == Control::MainWindow) {
        m_effects->untuck();
        SetFixedWindowSize(*m_window, QSize(pixels, m_window->height()));
        return;
    }
    if (QWidget* w = widgetOf(c))
        w->resize(pixels, w->height());
    else
        m_controls.setWidth(c, pixels);
}

void QtHost::setControlHeight(Control c, int pixels) {
    if (c == Control::MainWindow) {
        m_effects->untuck();
        SetFixedWindowSize(*m_window, QSize(m_window->width(), pixels));
        return;
    }
    if (QWidget* w = widgetOf(c))
        w->resize(w->width(), pixels);
    else
        m_controls.setHeight(c, pixels);
}

void QtHost::setControlVisible(Control c, bool visible) {
    if (c == Control::MainWindow && visible) {
        // Visible means on the screen, above the others, where it was (a
        // minimised reader comes back too), and active, so the wheel and the
        // page keys work at once.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        if (!m_window->windowHandle() || !ActivateX11Window(*m_window->windowHandle()))
            m_window->activateWindow();
        return;
    }
    if (QWidget* w = widgetOf(c))
        w->setVisible(visible);
    else
        m_controls.setVisible(c, visible);
}

bool QtHost::controlVisible(Control c) const {
    const QWidget* w = widgetOf(c);
    return w ? !w->isHidden() : m_controls.visible(c);
}

bool QtHost::mainWindowActive() const {
    return m_window->isActiveWindow();
}

GlobalInput& QtHost::globalInput() {
    return *m_input;
}

void QtHost::setWindowTitle(const std::string& title) {
    m_window->setWindowTitle(FromUtf8(title));
}

void QtHost::setAlwaysOnTop(bool onTop) {
    m_onTop = onTop;
    // Changing the flag on the native window updates the window manager's state
    // without unmapping the window, as QWidget::setWindowFlags would.
    if (QWindow* handle = m_window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void QtHost::processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    endIfEnded();
}

void QtHost::wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    endIfEnded();
}

// A long operation (a load, a chapter search) serves the window, and so does a
// modal state (a dialog, the sizing); when the program ended meanwhile (a
// close, a signal), its shutdown has saved what matters and nothing the
// operation would still do can be seen: the process ends here, at once, rather
// than when the operation is done.
void QtHost::endIfEnded() {
    if (!m_ended)
        return;
    std::fflush(nullptr);
    std::_Exit(m_exitCode);
}

LocalTime QtHost::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
            now.time().second()};
}

WindowEffects& QtHost::windowEffects() {
    return *m_effects;
}

Canvas& QtHost::canvas() {
    return *m_window->canvas();
}

ListSurface& QtHost::listSurface() {
    return *m_window->listSurface();
}

void QtHost::dragWindow() {
    // Edge hiding waits until the pointer leaves the window dropped at the edge.
    m_effects->setDragging(true);
    DragWindow(*m_window);
    m_effects->setDragging(false);
}

Point QtHost::mousePosition() const {
    const QPoint at = QCursor::pos();
    return {at.x(), at.y()};
}

void QtHost::popupMenu(Point screen) {
    const std::optional<MenuItem> chosen = m_menu->exec(QPoint(screen.x, screen.y));
    if (!chosen)
        return;
    // The item's action runs once the handler that opened the menu has returned,
    // as a command posted by the closing menu would.
    QTimer::singleShot(0, m_window.get(), [this, item = *chosen] {
        if (m_sink)
            m_sink->onMenuItem(item);
    });
}

void QtHost::setMenuItemText(MenuItem item, const std::string& text) {
    m_menu->setText(item, FromUtf8(text));
}

MessageResult QtHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(m_window.get());
    box.setWindowTitle(title.empty() ? QStringLiteral("信息：") : FromUtf8(title));
    // Plain text, always: a message can carry outside text (a version from the
    // update server, a file name), and rich text would have Qt load what its
    // markup names, <img src="/dev/zero"> or a FIFO.
    box.setTextFormat(Qt::PlainText);
    box.setText(FromUtf8(text));
    box.setIcon((style & msgbox::kErrorIcon) ? QMessageBox::Critical : QMessageBox::NoIcon);
    switch (style & 0xF) {
    case msgbox::kOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case msgbox::kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A message must be seen even when the reader sits above everything else.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const HeldKeyGuard guard(&box, X11KeysDown);
    const int answer = box.exec();
    endIfEnded();
    switch (answer) {
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    default:
        return MessageResult::Ok;
    }
}

bool QtHost::inputNumber(const std::string& message, const std::string& title, const std::string& initialText,
                         int& target) {
    const std::optional<QString> typed =
        AskNumber(m_window.get(), FromUtf8(message), FromUtf8(title), FromUtf8(initialText));
    endIfEnded();
    if (!typed)
        return false;
    target = LeadingInt(ToUtf8(*typed));
    return true;
}

std::optional<std::string> QtHost::inputText(const std::string& message, const std::string& title,
                                             const std::string& initialText) {
    const std::optional<QString> typed =
        AskText(m_window.get(), FromUtf8(message), FromUtf8(title), FromUtf8(initialText));
    endIfEnded();
    if (!typed)
        return std::nullopt;
    return ToUtf8(*typed);
}

std::optional<std::string> QtHost::openFileDialog(const std::string& title, const std::string& initialName,
                                                  const std::string& filter,
                                                  const std::string& initialDirectory) {
    // "label|pattern|label|pattern" becomes Qt's "label (pattern);;label (pattern)".
    // The initial name, a pattern list such as "*.txt;*.epub", comes first so the
    // dialog opens showing every kind of book at once.
    QStringList filters;
    const QString patterns = FromUtf8(initialName);
    if (patterns.contains(QLatin1Char('*')))
        filters << QStringLiteral("%1 (%2)").arg(
            patterns, QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')));
    const QStringList parts = FromUtf8(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(
            parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));

    const QString folder = initialDirectory.empty() ? QDir::homePath() : FromUtf8(initialDirectory);
    BookFileDialog dialog(m_window.get(), FromUtf8(title), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int answer = dialog.exec();
    endIfEnded();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.chosen().empty() ? FileNameBytes(dialog.selectedFiles().constFirst()) : dialog.chosen();
}

} // namespace tav
