#pragma once

#include <QWidget>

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

signals:
    void closeRequested();
    void fileDropped(const QString& path);
    // The window became the active window (true) or stopped being it.
    void activationChanged(bool active);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QtCanvas* m_canvas;
    QtListSurface* m_list;
};

} // namespace tav
