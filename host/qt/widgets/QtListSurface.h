#pragma once

#include "host/api/ListSurface.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <map>
#include <vector>

class QScrollBar;

namespace tav {

// The list panel's controls: the surface "动画框1", a child of the canvas that
// rows are drawn on and that carries picture objects (the highlight bar), and
// beside it the scroll bar "多功能条1". Both start hidden. As on the canvas,
// rows are drawn into an image, so they stay until cleared; it holds device
// pixels at the screen's ratio, and the rows written since the last clear are
// written again when that ratio changes.
class QtListSurface final : public QWidget, public ListSurface {
    Q_OBJECT
public:
    explicit QtListSurface(QWidget* canvas);

    void clear() override;
    void setTextColour(Colour c) override { m_text = c; }
    void setFontAngle(int tenths) override { m_angle = tenths; }
    void writeText(int x, int y, const std::string& text) override;
    void setTemplatePicture(const Picture& picture, int transparencyPercent) override;
    int createObject(int x, int y) override;
    void moveObject(int id, int x, int y) override;
    void showObject(int id, bool visible) override;
    int barPosition() const override;
    void setBarPosition(int position) override;
    int barMaximum() const override { return m_maximum; }
    void setBarMaximum(int maximum) override;
    void redrawBar() override;

    // Announces every object as about to go, then removes them all.
    void destroyObjects();

    QScrollBar* bar() const { return m_bar; }
    // What the surface shows: the rows with the visible objects over them, in
    // device pixels (its devicePixelRatio is the screen's).
    QImage composed() const;

signals:
    // Surface coordinates.
    void mouseMoved(int x, int y);
    // 1 or more: turned away from the user; -1 or less: towards.
    void wheelTurned(int distance);
    void objectDoubleClicked(int id);
    void objectRightPressed(int id);
    void objectDestroyed(int id);
    // Every change of the bar's position, the program's own included.
    void barChanged(int position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Object {
        QPoint at;
        QImage picture;
        qreal opacity;
        bool visible;
    };
    struct Row {
        QPoint at;
        QString text;
        Colour colour;
        int angle;
    };
    void paintObjects(QPainter& p) const;
    void drawRow(const Row& row);
    // Makes the image again at the screen's ratio when that changed.
    void syncRatio();
    // The topmost visible object under a point; 0 when there is none.
    int objectAt(QPoint point) const;

    QScrollBar* m_bar;
    QImage m_image;
    std::vector<Row> m_rows; // written since the last clear
    QFont m_font;
    Colour m_text = 0;
    int m_angle = 0;
    QImage m_templatePicture;
    qreal m_templateOpacity = 1.0;
    std::map<int, Object> m_objects; // by id, in creation order: later ones lie on top
    int m_nextId = 1;
    int m_maximum = 0;
};

} // namespace tav
