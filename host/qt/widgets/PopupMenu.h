#pragma once

#include "host/api/HostTypes.h"

#include <QPoint>
#include <map>
#include <optional>

class QAction;
class QMenu;
class QString;
class QWidget;

namespace tav {

// The main window's popup menu "右键菜单": two levels; the items that open a
// sub-menu have no action of their own.
class PopupMenu {
public:
    // The menu belongs to window and goes with it.
    explicit PopupMenu(QWidget* window);

    // Shows the menu at a screen point until it closes; the item chosen, if any.
    std::optional<MenuItem> exec(QPoint screen);
    void setText(MenuItem item, const QString& text);

private:
    QMenu* m_menu;
    std::map<MenuItem, QAction*> m_actions;
};

} // namespace tav
