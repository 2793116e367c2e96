#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

namespace tav {

class QtCanvas;
class QtListSurface;

// The main window "窗口": borderless, always on top, class "Tavrelo", the
// canvas filling it and, on the canvas, the list panel's surface and scroll bar.
// Close requests and dropped files go to the reader.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    MainWindow();

    QtCanvas* canvas() const { return m_canvas; }
    QtListSurface* listSurface() const { return m_list; }
    // The X id of the native window as it is now, 0 before there is one. Qt
    // re-creates the native window when always-on-top changes, and winId()
    // keeps naming the first one.
    std::uint32_t nativeId() const;

signals:
    void closeRequested();
    void fileDropped(const std::string& path); // the file system's bytes
    // The window became the active window (true) or stopped being it.
    void activationChanged(bool active);
    // A key pressed in the window: its Windows virtual-key code (letters,
    // digits, F1 to F24) and the modifiers (1 Ctrl, 2 Shift, 4 Alt).
    void keyPressed(int key, int modifiers);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QtCanvas* m_canvas;
    QtListSurface* m_list;
};

} // namespace tav
