#include "host/qt/widgets/MainWindow.h"

#include "host/qt/common/FileNameBytes.h"
#include "host/qt/common/FixedWindowSize.h"
#include "host/qt/widgets/ProgramIcon.h"
#include "host/qt/widgets/QtCanvas.h"
#include "host/qt/widgets/QtListSurface.h"
#include "host/qt/x11/X11Connection.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWindow>

namespace tav {
namespace {

// The first local file's path, as the file system's bytes.
std::string firstLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return DroppedFileBytes(url);
    return {};
}

// The virtual-key code of a Qt key, for the keys the reader answers; 0 for others.
int virtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return 0;
}

} // namespace

MainWindow::MainWindow() : m_canvas(new QtCanvas(this)), m_list(new QtListSurface(m_canvas)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Tavrelo"));
    setWindowIcon(ProgramIcon());
    // On X11 the window has an alpha channel and draws the page's key colour
    // transparent, which a compositing manager shows; without one the window's
    // shape cuts the key out. A compositor may start or stop at any time, so
    // the channel is there from the start.
    if (LiveX11Connection())
        setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    SetFixedWindowGeometry(*this, QRect(50, 50, 400, 500));
    m_canvas->setGeometry(0, 0, 400, 500);
}

std::uint32_t MainWindow::nativeId() const {
    const QWindow* handle = windowHandle();
    return handle && handle->handle() ? static_cast<std::uint32_t>(handle->winId()) : 0;
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        emit activationChanged(isActiveWindow());
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The reader decides: it saves its place, then destroys the window itself.
    event->ignore();
    emit closeRequested();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers();
    const int modifiers = (held & Qt::ControlModifier ? 1 : 0) | (held & Qt::ShiftModifier ? 2 : 0) |
                          (held & Qt::AltModifier ? 4 : 0);
    emit keyPressed(key, modifiers);
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Of several files dropped at once, the first is opened.
    const std::string path = firstLocalFile(event->mimeData());
    if (path.empty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

} // namespace tav
