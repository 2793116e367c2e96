/*
 * Builds a two-level QMenu from one table and turns the action chosen in it back into a MenuItem.
 * Each action carries its item's number as data for exec, while a map from item to action lets
 * setText rename entries later.
 */
#include "host/qt/widgets/PopupMenu.h"

#include <QMenu>

namespace tav {
namespace {

struct Entry {
    bool subItem; // on the sub-menu opened by the last top-level entry without an item
    const char* text;
    std::optional<MenuItem> item;
};

// Row order is menu order. A subItem row needs a row without an item above it, since the
// constructor has no sub-menu to add to before that.
constexpr Entry kEntries[] = {
    {false, "打开文件..", MenuItem::OpenFile},
    {false, "书签跳转..", std::nullopt},
    {true, "插入书签..", MenuItem::InsertBookmark},
    {true, "历史书签..", MenuItem::HistoryList},
    {true, "跳转页面..", MenuItem::JumpToPage},
    {true, "比率跳转..", MenuItem::JumpToRatio},
    {false, "常规设置..", std::nullopt},
    {true, "自动翻页..", MenuItem::AutoTurn},
    {true, "页面调整..", MenuItem::PageAdjust},
    {true, "取消透明..", MenuItem::SeeThrough},
    {false, "朗读..", MenuItem::ReadAloud},
    {false, "通用设置..", MenuItem::Settings},
    {false, "退出..", MenuItem::Quit},
    {false, "查找..", MenuItem::Find},
};

} // namespace

PopupMenu::PopupMenu(QWidget* window) : m_menu(new QMenu(window)) {
    m_menu->setObjectName(QStringLiteral("右键菜单"));
    QMenu* sub = nullptr;
    for (const Entry& e : kEntries) {
        const QString text = QString::fromUtf8(e.text);
        if (!e.item) {
            sub = m_menu->addMenu(text);
            // Headings get no data and no place in m_actions, so setText cannot reach them.
            continue;
        }
        QAction* action = (e.subItem ? sub : m_menu)->addAction(text);
        action->setData(static_cast<int>(*e.item));
        m_actions[*e.item] = action;
    }
}

std::optional<MenuItem> PopupMenu::exec(QPoint screen) {
    const QAction* chosen = m_menu->exec(screen);
    // Null when the menu closes without a choice.
    if (!chosen || !chosen->data().isValid())
        return std::nullopt;
    return static_cast<MenuItem>(chosen->data().toInt());
}

void PopupMenu::setText(MenuItem item, const QString& text) {
    // An item that has no row in the table is ignored.
    if (auto it = m_actions.find(item); it != m_actions.end())
        it->second->setText(text);
}

} // namespace tav
