/*
 * Drives the Qt host's settings window, interactive sizing and clock with synthetic input, then
 * checks the widgets and the events a sink recorded. A modal window blocks its caller, so each
 * settings case queues its actions with whenModalShows before it calls runSettingsWindow, and
 * sizing queues its events on a timer in the same way. Most cases only record what the host
 * reports; the hotkey and sync cases use sinks that hand reports to the reader's handlers, so
 * input travels on into its state and settings. Widgets are found by object name, which ties these
 * tests to the names the host gives them.
 */
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtHost.h"
#include "host/qt/widgets/QtSettingsWindow.h"
#include "state/Settings.h"
#include "sync/PositionSync.h"
#include "tests/host/qt/QtControlsSupport.h"
#include "tests/support/TempDir.h"
#include "window/SettingsDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string_view>

namespace tav {

namespace {

// One row of the design. The position is relative to the parent widget, and name and container are
// object names. An empty container means the control sits directly on a page of the tab control.
struct Placed {
    const char* name;
    const char* container;
    int x, y, width, height;
};

// The design of "通用设置": every control, its container and its rectangle.
constexpr Placed kDesign[] = {
    {"选择夹1", "通用设置", 1, 2, 214, 298},
    {"按钮1", "通用设置", 8, 255, 198, 40},
    {"分组框2", "", 6, 24, 202, 101},
    {"标签7", "分组框2", 12, 17, 56, 24},
    {"颜色选择器1", "分组框2", 76, 17, 120, 20},
    {"标签5", "分组框2", 12, 43, 56, 20},
    {"组合框1", "分组框2", 76, 43, 120, 20},
    {"标签6", "分组框2", 12, 65, 56, 24},
    {"组合框2", "分组框2", 76, 69, 120, 20},
    {"分组框3", "", 6, 128, 202, 120},
    {"选择框1", "分组框3", 8, 16, 100, 25},
    {"选择框5", "分组框3", 112, 15, 80, 25},
    {"选择框4", "分组框3", 8, 43, 100, 25},
    {"选择框6", "分组框3", 112, 43, 80, 25},
    {"选择框2", "分组框3", 8, 69, 100, 25},
    {"选择框7", "分组框3", 112, 69, 80, 25},
    {"选择框3", "分组框3", 8, 93, 104, 25},
    {"分组框1", "", 5, 24, 204, 224},
    {"标签2", "分组框1", 10, 19, 50, 25},
    {"编辑框_上一页", "分组框1", 73, 19, 120, 25},
    {"标签3", "分组框1", 10, 53, 50, 25},
    {"编辑框_下一页", "分组框1", 73, 53, 120, 25},
    {"标签4", "分组框1", 10, 87, 50, 25},
    {"编辑框_透明", "分组框1", 73, 87, 120, 25},
    {"标签8", "分组框1", 10, 121, 50, 25},
    {"编辑框_增加书签", "分组框1", 73, 121, 120, 25},
    {"标签9", "分组框1", 10, 155, 50, 25},
    {"编辑框_历史书签", "分组框1", 73, 155, 120, 25},
    {"标签1", "分组框1", 10, 190, 50, 25},
    {"编辑框_Boss", "分组框1", 73, 190, 120, 25},
    {"标签10", "", 15, 30, 184, 216},
};

// Opens the settings window on a fresh host for each test. The host is given a plain pointer to
// the sink, so the sink is declared first and therefore outlives the host.
struct SettingsHost : ::testing::Test {
    test::RecordingSink sink;
    QtHost host{"/tmp"};
    SettingsHost() { host.setEventSink(&sink); }

    // Runs the settings window; user acts on it once it shows, then it is closed
    // by the window manager unless user closed it.
    void run(std::function<void(QDialog&)> user) {
        // Queued first, because runSettingsWindow returns only when the window is gone; registered
        // after it, the actions would come too late.
        test::whenModalShows([user](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            user(*dialog);
            // A failed ASSERT inside user returns from user alone, so control still gets here and
            // the window is closed instead of leaving the run waiting.
            if (dialog->isVisible())
                dialog->close();
        });
        host.runSettingsWindow();
    }
};

TEST_F(SettingsHost, EveryControlSitsWhereTheDesignPutsIt) {
    run([](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("通用设置"));
        EXPECT_EQ(w.size(), QSize(221, 304));
        EXPECT_TRUE(w.isModal());
        const QWidget* tabs = w.findChild<QWidget*>(QStringLiteral("选择夹1"));
        ASSERT_NE(tabs, nullptr);
        for (const Placed& p : kDesign) {
            SCOPED_TRACE(p.name);
            const auto* c = w.findChild<QWidget*>(QString::fromUtf8(p.name));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->geometry(), QRect(p.x, p.y, p.width, p.height));
            // The group boxes and the about label sit on a page covering the tab control.
            const QWidget* container = c->parentWidget();
            // 标签7 names 分组框2, which must be its direct parent. 分组框2 names nothing, so its parent
            // is a page and the page's parent must be the tab control.
            if (*p.container)
                EXPECT_EQ(container->objectName(), QString::fromUtf8(p.container));
            else
                EXPECT_EQ(container->parentWidget(), tabs);
        }
        const auto* sizes = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
        QStringList texts;
        for (int i = 0; i < sizes->count(); ++i)
            texts << sizes->itemText(i) + QLatin1Char('=') + sizes->itemData(i).toString();
        QStringList sizesWanted;
        // Text and data are joined so that one comparison covers the label, the stored number and
        // the order. A single arg call fills both places: size 8 gives "，8=8", and the list runs
        // to "，48=48", 41 entries in all.
        for (int size = 8; size <= 48; ++size)
            sizesWanted << QStringLiteral("，%1=%1").arg(size);
        EXPECT_EQ(texts, sizesWanted);
        const auto* faces = w.findChild<QComboBox*>(QStringLiteral("组合框2"));
        EXPECT_EQ(faces->itemText(2), QStringLiteral("微软雅黑"));
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("按钮1"))->text(), QStringLiteral("保存设置"));
    });
    // Closed by the window manager: destroyed, nothing saved.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"settings-created", "settings-destroyed"}));
}

// On a Wayland desktop a note under the hotkey boxes: the window grows by it,
// the button moves down, and every control of the design stays in place.
TEST_F(SettingsHost, TheHotkeyNoteGrowsTheWindowBelowTheDesign) {
    run([this](QDialog& w) {
        // Set while the window is already showing, so the host has to move and resize widgets that
        // are laid out.
        host.settingsWindow().setHotkeyNote(
            "Wayland桌面: 请在桌面的键盘设置里添加自定义快捷键, 命令为 tavrelo --boss。");
        const auto* note = w.findChild<QLabel*>(QStringLiteral("标签_热键说明"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(QStringLiteral("tavrelo --boss")));
        EXPECT_GT(note->height(), 0);
        // The note's height depends on font and wrapping, so it is read from the label. To the 304
        // of the design come that height and a gap of 6: a note 30 high would give 340.
        EXPECT_EQ(w.height(), 304 + note->height() + 6);
        const auto* button = w.findChild<QPushButton*>(QStringLiteral("按钮1"));
        // The button's geometry is relative to the window, while the note may be nested deeper, so
        // the note's corner is mapped to the window before the two are compared.
        const QRect noteInWindow(note->mapTo(&w, QPoint(0, 0)), note->size());
        EXPECT_GT(button->y(), noteInWindow.bottom());
        EXPECT_LE(button->geometry().bottom(), w.height());
        for (const Placed& p : kDesign) {
            // The button moves down for the note, and the tab control is left out as its size may
            // follow the window. Every other row must keep its rectangle.
            if (std::string_view(p.name) == "按钮1" || std::string_view(p.name) == "选择夹1")
                continue;
            EXPECT_EQ(w.findChild<QWidget*>(QString::fromUtf8(p.name))->geometry(),
                      QRect(p.x, p.y, p.width, p.height))
                << p.name;
        }
        // Set again, or emptied: the window never grows twice.
        host.settingsWindow().setHotkeyNote("");
        EXPECT_EQ(w.height(), 304);
        // 255 is the button's y in the table, so an empty note brings the button back as well as
        // the height.
        EXPECT_EQ(button->y(), 255);
    });
}

TEST_F(SettingsHost, KeysAndDoubleClicksInAHotkeyBoxAreReportedAndNeverTyped) {
    run([this](QDialog& w) {
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("编辑框_上一页"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        // Opening the window has already recorded an event; from here on the list holds only what
        // the input below causes.
        sink.events.clear();
        QTest::keyClick(box, Qt::Key_1, Qt::AltModifier);      // Alt goes down first
        QTest::keyPress(box, Qt::Key_Control, Qt::NoModifier); // Ctrl alone
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::mouseDClick(w.findChild<QLineEdit*>(QStringLiteral("编辑框_Boss")), Qt::LeftButton);
        EXPECT_EQ(box->text(), QString());
        // A key entry holds the action, the key code and the modifiers. This box is action 1, and
        // Alt+1 gives 18 for Alt and then 49 for the 1, both with modifier 4. Ctrl is sent with no
        // modifier yet arrives with 1, so a modifier key counts itself. Tab arrives as 9 instead
        // of moving the focus. Releases add no entry. The Boss box is action 0.
        EXPECT_EQ(sink.events, (std::vector<std::string>{"key 1 18 4", "key 1 49 4", "key 1 17 1",
                                                         "key 1 9 0", "hotkey-double 0"}));
    });
}

TEST_F(SettingsHost, TheOtherTabHoldsTheChapterRuleAndReportsOnlyTheUsersChanges) {
    run([this](QDialog& w) {
        auto* tabs = w.findChild<QTabBar*>(QStringLiteral("选择夹1_标签"));
        ASSERT_NE(tabs, nullptr);
        ASSERT_GT(tabs->count(), settingsTab::kOther);
        EXPECT_EQ(tabs->tabText(settingsTab::kOther), QStringLiteral("其他"));
        auto* choices = w.findChild<QComboBox*>(QStringLiteral("组合框3"));
        auto* rule = w.findChild<QLineEdit*>(QStringLiteral("编辑框_章节规则"));
        auto* note = w.findChild<QLabel*>(QStringLiteral("标签12"));
        ASSERT_TRUE(choices && rule && note);
        SettingsWindow& settings = host.settingsWindow();
        sink.events.clear();
        // The list is filled before a choice is made, since index 1 has to find "行首" in it.
        settings.setChapterChoices({"默认", "行首", "自定义"});
        settings.setChapterChoice(1);
        settings.setChapterRule("^第");
        settings.setChapterRuleNote("当前小说中找到 3 个章节。");
        EXPECT_EQ(choices->currentText(), QStringLiteral("行首"));
        EXPECT_EQ(note->text(), QStringLiteral("当前小说中找到 3 个章节。"));
        EXPECT_TRUE(sink.events.empty()); // what the program sets is not reported
        // Unlike the setters above, a change of the tab bar is reported even when made from code,
        // which gives the "tab 4" below. It also shows the page, so that the rule box can take the
        // focus.
        tabs->setCurrentIndex(settingsTab::kOther);
        EXPECT_TRUE(rule->isVisible());
        rule->setFocus();
        // Puts the cursor at the end with nothing selected, so the typed 1 is added to "^第" and
        // neither replaces it nor lands inside it.
        rule->end(false);
        QTest::keyClicks(rule, QStringLiteral("1"));
        EXPECT_EQ(settings.chapterRule(), "^第1");
        // QComboBox sends activated only for a user's pick, not for setCurrentIndex, so the signal
        // is emitted by hand. The index it carries, 2, is what the sink receives.
        emit choices->activated(2); // as a pick from the list
        EXPECT_EQ(sink.events, (std::vector<std::string>{"tab 4", "chapter-rule", "chapter-choice 2"}));
    });
}

TEST_F(SettingsHost, TabsCheckBoxesAndTheButtonReachTheReader) {
    run([this](QDialog& w) {
        sink.events.clear();
        auto* bar = w.findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        bar->setCurrentIndex(1);
        // isVisibleTo asks whether the widget would show if the window did, so the answer depends
        // on the chosen page and not on the state of the screen.
        EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("分组框1"))->isVisibleTo(&w));
        EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("分组框2"))->isVisibleTo(&w));
        bar->setCurrentIndex(0);
        QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("选择框7")), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("按钮1")), Qt::LeftButton);
        // 选择框7 reports itself as 5, so the number in a check event is not the digit in the
        // control's name. The press of the button is only reported; no "settings-destroyed"
        // follows it, because closing is left to the sink.
        EXPECT_EQ(sink.events, (std::vector<std::string>{"tab 1", "tab 0", "check 5 1", "button"}));
    });
}

// The settings window's hotkey boxes driven through the reader's own handlers.
struct HotkeyBoxSink : test::RecordingSink {
    // Not owned, and to be set before the settings window opens, since both handlers use it as
    // soon as a report comes in.
    App* app = nullptr;
    // The base version is not called, so this report reaches the reader and leaves no entry in
    // events.
    void onSettingsCreated() override { OnSettingsCreated(*app); }
    void onHotkeyBoxKey(int action, int key, int modifiers) override {
        OnHotkeyBoxKey(*app, action, key, modifiers);
    }
};

TEST(SettingsHotkeys, AltOneIsShownAndStored) {
    test::TempDir dir;
    QtHost host{dir.path()};
    App app{host};
    HotkeyBoxSink sink;
    sink.app = &app;
    host.setEventSink(&sink);
    test::whenModalShows([&](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("编辑框_下一页"));
        QTest::keyClick(box, Qt::Key_1, Qt::AltModifier);
        // The box is read-only, so the text cannot come from typing: the key was reported,
        // OnHotkeyBoxKey took it, and the reader wrote the name back before keyClick returned.
        EXPECT_EQ(box->text(), QStringLiteral("Alt键+1键"));
        w->close();
    });
    host.runSettingsWindow();
    // The same 49 and 4 that the host reports for Alt+1: the binding keeps the reported numbers as
    // they are.
    EXPECT_EQ(app.state.Input.binding(HotkeyAction::NextPage).key, 49);
    EXPECT_EQ(app.state.Input.binding(HotkeyAction::NextPage).modifiers, 4);
    // The window was closed without a press of 按钮1, so a hotkey reaches the file without the save
    // button.
    EXPECT_NE(dir.read("Ebook.ini").find("49"), std::string::npos);
}

// The "同步" tab: a folder typed there and saved starts sharing positions;
// the tab says it is off before, and the password box never shows one back.
struct SyncTabSink : test::RecordingSink {
    App* app = nullptr;
    void onSettingsCreated() override { OnSettingsCreated(*app); }
    // Saving here also ends the modal run: the test presses the button and does not close the
    // window itself.
    void onSettingsButton() override { SaveSettingsAndClose(*app); }
};

TEST(SettingsSync, AFolderTypedInTheTabStartsSharing) {
    test::TempDir dir;
    // A second directory plays the shared folder, apart from the one that holds the reader's own
    // settings.
    test::TempDir shared;
    QtHost host{dir.path()};
    App app{host};
    SyncTabSink sink;
    sink.app = &app;
    host.setEventSink(&sink);
    test::whenModalShows([&](QWidget* w) {
        auto* bar = w->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        bar->setCurrentIndex(settingsTab::kSync);
        auto* group = w->findChild<QWidget*>(QStringLiteral("分组框_同步"));
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isVisibleTo(w));
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("分组框2"))->isVisibleTo(w));
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("标签_同步状态"))
                        ->text()
                        .contains(QStringLiteral("未开启")));
        auto* password = w->findChild<QLineEdit*>(QStringLiteral("编辑框_同步密码"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("编辑框_同步目录")),
                         QString::fromStdString(shared.path()));
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("按钮1")), Qt::LeftButton);
    });
    host.runSettingsWindow();
    EXPECT_EQ(ReadSetting(app, "其他", "同步目录"), shared.path());
    // The setting alone would only show that the path was written; this shows that sharing is
    // switched on in the running reader, without a restart.
    EXPECT_TRUE(PositionSyncOf(app).enabled);
}

// Shows a bordered main window and resizes it through the host. Members are built in the order
// declared, so host must stay above window, which refers to a widget obtained from it.
struct Sizing : ::testing::Test {
    test::RecordingSink sink;
    QtHost host{"/tmp"};
    MainWindow& window = *host.mainWindow();
    Sizing() {
        host.setEventSink(&sink);
        host.setControlWidth(Control::MainWindow, 300);
        host.setControlHeight(Control::MainWindow, 400);
        host.showMainWindow();
        host.setWindowBorder(true);
    }
    // Moves the pointer to (dx, dy) from the window's corner, then sends the key
    // or, with none, a click.
    void drag(int dx, int dy, std::optional<Qt::Key> key) {
        // sizeWindowInteractively does not return until the sizing ends, so the events are queued
        // first and the timer fires inside its event loop.
        QTimer::singleShot(0, [this, dx, dy, key] {
            const QPoint global = window.pos() + QPoint(dx, dy);
            QMouseEvent move(QEvent::MouseMove, QPointF(dx, dy), QPointF(global), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // sendEvent delivers the move before it returns. A key press carries no position, so
            // the size must already follow from this move when Return or Escape arrives.
            QApplication::sendEvent(&window, &move);
            if (key) {
                QKeyEvent press(QEvent::KeyPress, *key, Qt::NoModifier);
                QApplication::sendEvent(&window, &press);
                return;
            }
            QMouseEvent click(QEvent::MouseButtonPress, QPointF(dx, dy), QPointF(global), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &click);
        });
        host.sizeWindowInteractively();
    }
};

TEST_F(Sizing, TheWindowTakesTheSizeTheSizingEndsAt) {
    // The new size is the offset plus one, since the pixel under the pointer is included: (249,
    // 179) gives 250 x 180. The offset (10, -40) would give 11 x -39, and both sides are raised to
    // 100. The rows share one window, so the Escape row expects the 100 x 100 left by the row
    // before it, and the order matters.
    struct Case {
        int dx, dy;
        std::optional<Qt::Key> key;
        QSize size;
    } cases[] = {
        {249, 179, std::nullopt, {250, 180}},   // a click
        {499, 299, Qt::Key_Return, {500, 300}}, // Return
        {10, -40, std::nullopt, {100, 100}},    // never below 100 x 100
        {600, 600, Qt::Key_Escape, {100, 100}}, // Escape keeps the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        drag(c.dx, c.dy, c.key);
        EXPECT_EQ(window.size(), c.size);
        // The host's own figure must follow the widget, or later layout would work from a stale
        // width.
        EXPECT_EQ(host.controlWidth(Control::MainWindow), c.size.width());
    }
    // A grab left behind would keep sending mouse or keyboard input to this window after the
    // sizing is over.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(Clock, TicksAtItsPeriodUntilStopped) {
    test::RecordingSink sink;
    QtHost host{"/tmp"};
    host.setEventSink(&sink);
    host.setClockPeriod(10);
    // Waits for a count and not for a fixed time: three ticks take about 30 ms, and a slow machine
    // has up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.events.size() >= 3; }, 5000));
    host.setClockPeriod(0);
    // Counted after the stop, since more than three ticks may have come by then. The 60 ms that
    // follow would hold about six more at the old period.
    const std::size_t ticks = sink.events.size();
    QTest::qWait(60);
    EXPECT_EQ(sink.events.size(), ticks);
    // A negative period must leave the clock stopped, just as 0 does.
    host.setClockPeriod(-1000);
    QTest::qWait(30);
    EXPECT_EQ(sink.events.size(), ticks);
}

} // namespace
} // namespace tav
