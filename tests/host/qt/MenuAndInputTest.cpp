#include "QtControlsSupport.h"
#include "host/qt/widgets/HeldKeyGuard.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tav {
using test::RecordingSink;
using test::whenModalShows;
using test::whenPopupShows;
using Events = std::vector<std::string>;

namespace {

// The menu's items as "text" and its sub-menus' as "text/sub-text".
QStringList itemsOf(const QMenu* menu, const QString& prefix = {}) {
    QStringList items;
    for (const QAction* a : menu->actions()) {
        items << prefix + a->text();
        // A parent is listed before its children. The nested call gets only this item's text as
        // prefix, which is enough for the menu's two levels.
        if (a->menu())
            items << itemsOf(a->menu(), a->text() + QLatin1Char('/'));
    }
    return items;
}

// Returns the first item whose text matches exactly, dots included, or null, which callers check
// before using it.
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Chooses the item at path (a top-level item, or "sub-menu/item") from the
// keyboard, as a user would, once the menu is up.
void chooseWhenShown(const QStringList& path) {
    // Call this before popupMenu, which does not return while the menu is open. The path is
    // captured by value because the callback runs after this function has returned.
    whenPopupShows([path](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        QAction* action = actionNamed(menu, path.first());
        ASSERT_NE(action, nullptr);
        // Return and Right act on the highlighted item, so it has to be made active before the key
        // is sent.
        menu->setActiveAction(action);
        if (path.size() == 1) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QTest::keyClick(menu, Qt::Key_Right); // opens the sub-menu
        // The sub-menu is looked up on the next turn of the event loop, after the key press has
        // been dealt with. The path is copied once more, since the outer callback has ended by
        // then.
        QTimer::singleShot(0, [menu, path] {
            auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(sub, nullptr);
            // If the sub-menu did not open, the active popup is still the parent menu, and the
            // search below would run in the wrong one.
            ASSERT_NE(sub, menu);
            QAction* item = actionNamed(sub, path.last());
            ASSERT_NE(item, nullptr);
            sub->setActiveAction(item);
            QTest::keyClick(sub, Qt::Key_Return);
        });
    });
}

struct MenuAndInputFixture : ::testing::Test {
    QtHost host{"/tmp"};
    RecordingSink sink;
    void SetUp() override { host.setEventSink(&sink); }
};

} // namespace

TEST_F(MenuAndInputFixture, MenuHasItsItemsOnTwoLevelsAtThePointAsked) {
    host.setMenuItemText(MenuItem::SeeThrough, "恢复透明..");
    QStringList items;
    QPoint at;
    whenPopupShows([&](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        items = itemsOf(menu);
        at = menu->pos();
        menu->close();
    });
    host.popupMenu({120, 90});
    EXPECT_EQ(items, (QStringList{
                         QStringLiteral("打开文件.."),
                         QStringLiteral("书签跳转.."),
                         QStringLiteral("书签跳转../插入书签.."),
                         QStringLiteral("书签跳转../历史书签.."),
                         QStringLiteral("书签跳转../跳转页面.."),
                         QStringLiteral("书签跳转../比率跳转.."),
                         QStringLiteral("常规设置.."),
                         QStringLiteral("常规设置../自动翻页.."),
                         QStringLiteral("常规设置../页面调整.."),
                         QStringLiteral("常规设置../恢复透明.."),
                         QStringLiteral("朗读.."),
                         QStringLiteral("通用设置.."),
                         QStringLiteral("退出.."),
                         QStringLiteral("查找.."),
                     }));
    EXPECT_EQ(at, QPoint(120, 90));
    // Closed without a choice: nothing arrives.
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.events, Events{});
}

TEST_F(MenuAndInputFixture, ChosenItemArrivesOnceTheMenuHasClosed) {
    struct Case {
        QStringList path;
        MenuItem item;
    } cases[] = {
        {{QStringLiteral("打开文件..")}, MenuItem::OpenFile},
        {{QStringLiteral("退出..")}, MenuItem::Quit},
        {{QStringLiteral("书签跳转.."), QStringLiteral("跳转页面..")}, MenuItem::JumpToPage},
        {{QStringLiteral("书签跳转.."), QStringLiteral("插入书签..")}, MenuItem::InsertBookmark},
        {{QStringLiteral("常规设置.."), QStringLiteral("取消透明..")}, MenuItem::SeeThrough},
        {{QStringLiteral("常规设置.."), QStringLiteral("自动翻页..")}, MenuItem::AutoTurn},
        {{QStringLiteral("朗读..")}, MenuItem::ReadAloud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('/')).toStdString());
        struct ClosedCheck : RecordingSink {
            bool popupUp = false;
            void onMenuItem(MenuItem item) override {
                popupUp = QApplication::activePopupWidget() != nullptr;
                RecordingSink::onMenuItem(item);
            }
        } seen;
        host.setEventSink(&seen);
        chooseWhenShown(c.path);
        host.popupMenu({100, 100});
        // The handler that opened the menu finishes first.
        EXPECT_EQ(seen.events, Events{});
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.events, Events{"menu " + std::to_string(static_cast<int>(c.item))});
        EXPECT_FALSE(seen.popupUp);
    }
}

TEST_F(MenuAndInputFixture, InputBoxGivesTheLeadingWholeNumberOnOkAndKeepsTheTargetOnCancel) {
    struct Case {
        QString typed; // keys pressed after clearing the box; empty with cancel = Cancel
        bool ok;
        QString shown; // what the box holds when it is closed
        // The whole part is cut off towards zero, so -3.7 gives -3 and not -4. An empty box
        // confirmed with OK gives 0, and Cancel leaves the 77 set before the call.
        int target;
    } cases[] = {
        {QStringLiteral("12abc"), true, QStringLiteral("12"), 12}, // letters are not taken
        {QStringLiteral("-3.7"), true, QStringLiteral("-3.7"), -3},
        {QStringLiteral("2.5.9"), true, QStringLiteral("2.59"), 2},
        {QString(), true, QString(), 0},
        {QStringLiteral("45"), false, QStringLiteral("45"), 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QString title, label, initial, shown;
        bool onTop = false;
        QWidget* parent = nullptr;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            label = dialog->labelText();
            initial = dialog->textValue();
            onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            parent = dialog->parentWidget();
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // The box opens with "1" in it; unless that is removed, the typed keys would be added
            // to it.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            // Keys are sent one at a time, so the box can turn each down by itself: in "2.5.9" the
            // second point is dropped and the 9 still lands, leaving "2.59".
            QTest::keyClicks(edit, c.typed);
            shown = edit->text();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            // The click ends the dialog, so everything the checks need has been read by now.
            buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        // A value that no typed case produces, so an untouched target can be told from a written
        // one.
        int target = 77;
        EXPECT_EQ(host.inputNumber("当前页数：1\r\n最大页数：3\r\n阅读进度：33.3333%", "请输入欲跳至页数：",
                                   "1", target),
                  c.ok);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(title, QStringLiteral("请输入欲跳至页数："));
        // The text is passed with \r\n line ends, and the label must hold plain \n.
        EXPECT_EQ(label, QStringLiteral("当前页数：1\n最大页数：3\n阅读进度：33.3333%"));
        EXPECT_EQ(initial, QStringLiteral("1"));
        EXPECT_TRUE(onTop);
        EXPECT_EQ(parent, host.mainWindow());
    }
}

TEST_F(MenuAndInputFixture, InputBoxKeepsAnInitialFraction) {
    // The ratio box starts at the reading progress, a decimal; OK as it stands takes its whole part.
    whenModalShows([](QWidget* modal) {
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    // Starts at 0, so the 33 below can only have come from the box.
    int percent = 0;
    // The initial text has to survive as a decimal for OK to accept it; 33.3333 is then cut to 33.
    EXPECT_TRUE(host.inputNumber("x", "请输入欲跳至进度(%)：", "33.3333", percent));
    EXPECT_EQ(percent, 33);
}

TEST_F(MenuAndInputFixture, TheTextBoxTakesAnyTextAndGivesNothingOnCancel) {
    for (const bool ok : {true, false}) {
        QString title, initial;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            initial = dialog->textValue();
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->selectAll();
            edit->insert(QStringLiteral("Ａb 12.灯笼")); // as typed: no validator refuses it
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        const std::optional<std::string> typed = host.inputText("查找内容：", "查找", "上次");
        EXPECT_EQ(title, QStringLiteral("查找"));
        EXPECT_EQ(initial, QStringLiteral("上次"));
        if (ok)
            EXPECT_EQ(typed, std::optional<std::string>("Ａb 12.灯笼"));
        else
            EXPECT_EQ(typed, std::nullopt);
    }
}

// A message box and its button, which counts the key presses it hears, with
// Return held down when the box comes up.
struct HeldKeys : ::testing::Test {
    static constexpr quint32 kReturnCode = 36;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++n;
            return false;
        }
    };
    QDialog box;
    QPushButton button{&box};
    int presses = 0;
    Counter counter{presses};
    std::bitset<256> down;

    HeldKeys() {
        button.installEventFilter(&counter);
        down.set(kReturnCode);
    }
    void key(QEvent::Type type, quint32 code, bool repeat = false) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, code, 0, 0, QStringLiteral("\r"), repeat);
        QCoreApplication::sendEvent(&button, &event);
    }
};

// A key held down when a message comes up (the Return that started the
// program from a launcher) is not heard by the message until it has really
// been released, whatever its repeats (each a release and a press); then a
// press works.
TEST_F(HeldKeys, AKeyDownBeforeTheMessageIsNotHeardUntilReleased) {
    const HeldKeyGuard guard(&box, [&] { return down; });
    key(QEvent::KeyRelease, kReturnCode); // a repeat: the key stays down
    key(QEvent::KeyPress, kReturnCode);
    key(QEvent::KeyPress, kReturnCode, true);
    EXPECT_EQ(presses, 0);
    key(QEvent::KeyPress, 23); // another key, pressed afresh
    EXPECT_EQ(presses, 1);
    down.reset();
    key(QEvent::KeyRelease, kReturnCode); // really released
    key(QEvent::KeyPress, kReturnCode);
    EXPECT_EQ(presses, 2);
    key(QEvent::KeyPress, kReturnCode, true); // its own repeats are not presses
    EXPECT_EQ(presses, 2);
}

// The Return that closed a dialog and brought the message up is released in
// the dialog: the message never hears that release, yet hears the next press.
TEST_F(HeldKeys, AReleaseHeardElsewhereStillFreesTheKey) {
    const HeldKeyGuard guard(&box, [&] { return down; });
    key(QEvent::KeyPress, kReturnCode);
    EXPECT_EQ(presses, 0) << "still held";
    down.reset(); // released, with no release event here
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3 * HeldKeyGuard::kRecheckMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    key(QEvent::KeyPress, kReturnCode);
    EXPECT_EQ(presses, 1);
}

} // namespace tav
