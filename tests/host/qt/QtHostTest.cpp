/*
 * Checks the host through real Qt widgets: pixels drawn on the canvas, control sizes, message and
 * file dialogs, and the guard that gives a name to one holder at a time. The dialog tests queue a
 * callback, then make the blocking call; the callback reads the dialog into the test's locals and
 * closes it, which lets the call return its result for checking. The guard tests open no window.
 * main chooses the Qt platform and creates the application object that the widgets need before the
 * tests run.
 */
#include "host/qt/widgets/QtHost.h"
#include "host/instance/InstanceGuard.h"
#include "host/qt/common/FileNameBytes.h"
#include "host/qt/common/QtText.h"
#include "host/qt/widgets/MainWindow.h"
#include "host/qt/widgets/QtCanvas.h"
#include "tests/support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tav {

namespace {

// qRgb sets the alpha to 255, so the result can be compared directly with an opaque pixel of the
// image. A Colour has blue in its high byte: 0x040000 becomes blue 4 with red and green 0.
QRgb rgbOf(Colour c) {
    return qRgb(colourRed(c), colourGreen(c), colourBlue(c));
}

// Runs f on the next modal dialog once it is up.
template <typename F> void whenModalShows(F f) {
    // The dialog's own event loop fires this timer, so it must be queued before the call that
    // opens the dialog. It queues itself again until a modal is up, and f has to close that dialog
    // or the opening call does not return.
    QTimer::singleShot(0, [f] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            f(modal);
        else
            whenModalShows(f);
    });
}

struct QtHostFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so colours, fonts and sizes set in one test
    // do not reach the next.
    QtHost host{"/tmp"};
    QtCanvas& canvas() { return *host.mainWindow()->canvas(); }
};

} // namespace

TEST_F(QtHostFixture, CanvasDrawsWithItsColoursAndKeepsWhatWasDrawn) {
    canvas().setBackColour(0x040000);
    canvas().clear();
    EXPECT_EQ(canvas().image().pixel(200, 250), rgbOf(0x040000));

    canvas().setPenColour(0x0000FF); // red, as 0x00BBGGRR
    // The line runs from x = 10 to x = 50, so the pixel read at x = 30 lies in its middle, clear
    // of how the ends are drawn.
    canvas().drawLine(10, 20, 50, 20);
    EXPECT_EQ(canvas().image().pixel(30, 20), qRgb(255, 0, 0));

    canvas().setTextColour(0x00FF00);
    canvas().setFont({.size = 20, .face = "宋体"});
    // CR LF has to count as one line break. Two would push the second line down, out of the band
    // from 130 to 160 checked below.
    canvas().writeText(100, 100, "中中\r\n中中");
    // Both lines start at x = 100: green pixels in the first line's band and the second's.
    auto greenIn = [&](int top, int bottom) {
        // Counts clearly green pixels in the 60 pixels right of x = 100. The limits on green and
        // red leave out faint glyph edges, and the background, with green 0, does not count.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 100; x < 160; ++x)
                n += qGreen(canvas().image().pixel(x, y)) > 128 && qRed(canvas().image().pixel(x, y)) < 100;
        return n;
    };
    // Lower bounds only, as the exact number of pixels depends on the font that is found.
    EXPECT_GT(greenIn(100, 126), 20);
    EXPECT_GT(greenIn(130, 160), 20);
    EXPECT_EQ(greenIn(170, 200), 0);
    for (int x = 90; x < 100; ++x) // nothing left of x
        EXPECT_EQ(canvas().image().pixel(x, 110), rgbOf(0x040000));

    canvas().clear();
    EXPECT_EQ(greenIn(100, 160), 0);
}

TEST_F(QtHostFixture, AnUnderlineMarksJustTheCharactersAskedInTheTextColour) {
    canvas().setBackColour(0x040000);
    canvas().setTextColour(0x0000FF); // red
    canvas().setFont({.size = 12, .face = "宋体"});
    const std::string line = "灯笼ab灯笼";
    struct Box {
        // Starts inside out, so the first red pixel replaces all four values. With no red pixel,
        // right stays -1, which the last check uses as the sign that nothing was drawn.
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    // The red pixels an underline alone leaves: their bounding box.
    auto underline = [&](int from, int count) {
        // The canvas is cleared for each call, so the box measures this underline alone and not
        // those drawn earlier. The line's text itself is not drawn.
        canvas().clear();
        canvas().underlineText(20, 30, line, from, count);
        Box box;
        const QImage& image = canvas().image();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                    box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
                           std::max(box.bottom, y)};
                }
        return box;
    };
    // from and count are in characters, not bytes: the line has 6 characters but 14 bytes in
    // UTF-8. So (2, 2) is "ab", and (4, 99) is the last two characters.
    const Box first = underline(0, 2), ab = underline(2, 2), all = underline(0, 6), rest = underline(4, 99);
    EXPECT_NEAR(first.left, 20, 1);
    EXPECT_NEAR(ab.left, first.right + 1, 1); // "ab" begins where "灯笼" ends
    EXPECT_GT(ab.right - ab.left, 4);
    EXPECT_LT(ab.right - ab.left, first.right - first.left); // two Latin letters are narrower
    EXPECT_NEAR(all.right, rest.right, 1);                   // a count past the end stops at the end
    EXPECT_NEAR(rest.left, ab.right + 1, 1);
    // A thin line under the glyphs' baseline, inside the line's height.
    for (const Box& b : {first, ab, all}) {
        // The text's top is y = 30, so the mark must start between y = 39 and y = 53. A difference
        // of 2 between bottom and top still allows three rows of pixels.
        EXPECT_GT(b.top, 30 + 8);
        EXPECT_LT(b.top, 30 + 24);
        EXPECT_LE(b.bottom - b.top, 2);
    }
    EXPECT_EQ(underline(3, 0).right, -1); // nothing to underline, nothing drawn
}

TEST_F(QtHostFixture, ControlsTakeTheirSizes) {
    // The sizes a new host starts with, read before anything changes them.
    EXPECT_EQ(host.controlWidth(Control::MainWindow), 400);
    EXPECT_EQ(host.controlHeight(Control::Canvas), 500);
    EXPECT_EQ(host.controlHeight(Control::ListSurface), 450);
    host.setControlHeight(Control::Canvas, 300);
    host.setControlWidth(Control::Canvas, 250);
    // Read from the widget itself, to show that the size set through the host has reached it.
    EXPECT_EQ(canvas().height(), 300);
    EXPECT_EQ(canvas().width(), 250);
    host.setControlHeight(Control::ListBar, 220);
    EXPECT_EQ(host.controlHeight(Control::ListBar), 220);
    host.setWindowTitle("小说");
    EXPECT_EQ(host.mainWindow()->windowTitle(), QStringLiteral("小说"));
}

TEST_F(QtHostFixture, MessageBoxShowsTextTitleButtonsAndIcon) {
    struct Case {
        int style;
        std::string title;
        QString expectedTitle;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        // The button the callback clicks; result is what messageBox must then return for it. An
        // empty title is expected to show as "信息：".
        QMessageBox::StandardButton press;
        MessageResult result;
    } cases[] = {
        {msgbox::kOk, "", QStringLiteral("信息："), QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok,
         MessageResult::Ok},
        {msgbox::kOk | msgbox::kErrorIcon, "Error", QStringLiteral("Error"), QMessageBox::Ok,
         QMessageBox::Critical, QMessageBox::Ok, MessageResult::Ok},
        {msgbox::kYesNo, "", QStringLiteral("信息："), QMessageBox::Yes | QMessageBox::No,
         QMessageBox::NoIcon, QMessageBox::No, MessageResult::No},
        {msgbox::kOkCancel, "", QStringLiteral("信息："), QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::NoIcon, QMessageBox::Cancel, MessageResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QString seenTitle, seenText;
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon{};
        whenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenButtons = box->standardButtons();
            seenIcon = box->icon();
            box->button(c.press)->click();
        });
        // Blocks until the callback has clicked a button, so the values it stored are ready for
        // the checks that follow.
        EXPECT_EQ(host.messageBox("载入TXT失败！", c.style, c.title), c.result);
        EXPECT_EQ(seenText, QStringLiteral("载入TXT失败！"));
        EXPECT_EQ(seenTitle, c.expectedTitle);
        EXPECT_EQ(seenButtons, c.buttons);
        EXPECT_EQ(seenIcon, c.icon);
    }
}

// The update server's version text reaches the offer's message: markup in it
// must neither format the box nor make Qt read what it names.
TEST_F(QtHostFixture, MessageTextIsShownAsItStandsNeverAsMarkup) {
    // Taken as rich text, this would have Qt load the image, and reading /dev/zero never comes to
    // an end.
    const QString markup = QStringLiteral("<img src=\"/dev/zero\"><b>Ver 7.2</b>");
    // Starts at a value other than the expected one, so the check below passes only if the
    // callback has read the box.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        // Qt's own object name for the label that carries the text. If no such label is found,
        // shown stays empty and the last check fails.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->textFormat() == Qt::PlainText ? label->text() : QStringLiteral("(not plain)");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(host.messageBox(ToUtf8(markup), msgbox::kYesNo, "Tavrelo Update"), MessageResult::No);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, markup);
}

TEST_F(QtHostFixture, OpenFileDialogOffersTheFiltersAndCancelGivesNothing) {
    QStringList filters;
    QString title;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        title = dialog->windowTitle();
        dialog->reject();
    });
    auto chosen = host.openFileDialog("请选择文件：", "*.txt;*.epub",
                                      "*.txt(Txt文件)|*.txt|*.epub(epub文件)|*.epub", "/tmp");
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(title, QStringLiteral("请选择文件："));
    // The second argument gives the first filter, and each label|patterns pair gives one more. The
    // patterns go in brackets with spaces for semicolons: "*.txt;*.epub" becomes "*.txt;*.epub
    // (*.txt *.epub)".
    EXPECT_EQ(filters, (QStringList{QStringLiteral("*.txt;*.epub (*.txt *.epub)"),
                                    QStringLiteral("*.txt(Txt文件) (*.txt)"),
                                    QStringLiteral("*.epub(epub文件) (*.epub)")}));
}

// Names that are no UTF-8, as Qt shows them (with U+FFFD), and the bytes the
// open dialog and a drop give back for them: the file system's own.
TEST_F(QtHostFixture, ChosenAndDroppedFilesAreTheFileSystemsBytes) {
    test::TempDir dir;
    // The folder's name is no UTF-8 either, so the whole path has to come back byte for byte, not
    // just its last part.
    const std::string folder = dir.file("d\xE9j\xE0");
    std::filesystem::create_directory(folder);
    for (const std::string name : {"caf\xE9.txt", "\xFF\xFE.txt", "\xFF\xFD.txt", "中文.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << "x";
        const QString shown = QFile::decodeName(path.c_str());
        // U+FFFD does not tell which byte it replaced, so the shown text alone cannot give the
        // name back. The file is therefore created before its name is asked for.
        EXPECT_EQ(FileNameBytes(shown), path);

        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(shown);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
            // A dialog that refused the choice (its "not found" box) is closed.
            QTimer::singleShot(500, [] {
                // Closes the box on top first and then the dialog beneath it, so that
                // openFileDialog returns and the test fails instead of hanging.
                while (QWidget* box = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << "a box was left open";
                    box->close();
                    if (auto* d = qobject_cast<QDialog*>(box))
                        d->reject();
                }
            });
        });
        EXPECT_EQ(host.openFileDialog("请选择文件：", "*.txt", "*.txt|*.txt", folder),
                  std::optional<std::string>(path));

        // Encodes the raw bytes and leaves the slashes: byte E9 becomes %E9, so the URL carries
        // the name without passing through Unicode text.
        QByteArray url = "file://" + QByteArray(path.c_str()).toPercentEncoding("/");
        EXPECT_EQ(DroppedFileBytes(QUrl::fromEncoded(url)), path) << url.constData();
    }
    // A URL that is no local file gives an empty string.
    EXPECT_EQ(DroppedFileBytes(QUrl(QStringLiteral("http://example.org/a.txt"))), "");
}

TEST(InstanceGuard, OneHolderAtATimeAndFreeAfterRelease) {
    // The process id keeps two test runs at the same time from meeting on one name.
    const std::string name = "tavrelo-test-guard-" + std::to_string(::getpid());
    InstanceGuard first, second;
    // otherHolds also takes the name when it is free: false means this guard holds it from now on,
    // which is why second is refused next.
    EXPECT_FALSE(first.otherHolds(name));
    EXPECT_TRUE(second.otherHolds(name));
    EXPECT_FALSE(first.otherHolds(name)); // asking again keeps it
    first.release();
    // Asking has now given the name to second, so first is the one refused.
    EXPECT_FALSE(second.otherHolds(name));
    EXPECT_TRUE(first.otherHolds(name));
}

TEST(InstanceGuard, NameHoldsTheUserAndAnExplicitHome) {
    EXPECT_EQ(InstanceGuard::socketName("myappname_Tavrelo", 1000, ""), "myappname_Tavrelo-1000");
    const std::string a = InstanceGuard::socketName("n", 1000, "/tmp/a");
    EXPECT_NE(a, InstanceGuard::socketName("n", 1000, "/tmp/b"));
    EXPECT_NE(a, InstanceGuard::socketName("n", 1001, "/tmp/a"));
    // rfind with position 0 tests for a prefix: name and user stay readable, and what follows
    // differs with the directory.
    EXPECT_EQ(a.rfind("n-1000-", 0), 0u);
}

// A long operation that serves the window after the program ended (a close
// arrived meanwhile) ends the process there, with the program's exit code.
TEST(QtHostDeathTest, ALongOperationEndsWhenTheProgramHasEnded) {
    // This style runs the test program anew for the child process instead of going on from a bare
    // fork, which matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. If the second processPendingEvents returned, abort would
    // end the child by a signal and not with code 3. The empty pattern accepts whatever is written
    // to stderr.
    EXPECT_EXIT(
        {
            QtHost host("/tmp");
            host.processPendingEvents(); // still running: returns
            host.endProgram(3);
            host.processPendingEvents();
            std::abort();
        },
        ::testing::ExitedWithCode(3), "");
}

// Readers started with the same directory spelled differently share one
// settings and history file: the second must find the first.
TEST(InstanceGuard, OneHolderPerRunDirectoryHoweverItIsSpelled) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("home"));
    std::filesystem::create_directory_symlink(dir.file("home"), dir.file("link"));
    const std::string home = dir.file("home");
    const char* previous = std::getenv("TAVRELO_HOME");
    // Copied, because setenv may overwrite the text getenv points to. Afterwards previous only
    // tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    const std::string name = "tavrelo-test-home-guard-" + std::to_string(::getpid());

    ::setenv("TAVRELO_HOME", home.c_str(), 1);
    // Holds the name for home through the whole loop, so every other spelling must meet it.
    InstanceGuard first;
    ASSERT_FALSE(first.otherHolds(name));
    for (const std::string& spelling :
         {home + "/", home + "//", dir.path() + "/./home", dir.path() + "/home/../home", dir.file("link"),
          dir.file("link") + "/"}) {
        SCOPED_TRACE(spelling);
        ::setenv("TAVRELO_HOME", spelling.c_str(), 1);
        // A new guard for each spelling, so that no answer rests on an earlier turn.
        InstanceGuard second;
        EXPECT_TRUE(second.otherHolds(name));
        EXPECT_EQ(InstanceGuard::directoryKey(spelling), InstanceGuard::directoryKey(home));
    }
    // Another directory is another reader's.
    ::setenv("TAVRELO_HOME", dir.path().c_str(), 1);
    // The parent of home is a different directory, so the same name is free there although first
    // still holds its own.
    InstanceGuard elsewhere;
    EXPECT_FALSE(elsewhere.otherHolds(name));

    // Put back as it was for later tests; a variable that was not set is removed, not left empty.
    if (previous)
        ::setenv("TAVRELO_HOME", saved.c_str(), 1);
    else
        ::unsetenv("TAVRELO_HOME");
}

} // namespace tav

int main(int argc, char** argv) {
    // Test discovery runs the program outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform name when the application is constructed, so the variable is set
    // before this line. A value already in the environment is kept.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
