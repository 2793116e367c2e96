/*
 * Builds the modal settings dialog from fixed coordinates and passes what the user does to the
 * program through the sink. The constructor makes a frame with a tab bar and six stacked pages,
 * and one builder or child widget fills each page; the save button lies outside the pages, so it
 * shows on every tab. The setters and getters move values between the controls and the caller
 * without raising events, so a caller fills the window in the creation event and reads it back
 * when the button is reported. runModal() and done() share m_open, which pairs one creation event
 * with one destruction event.
 */
#include "host/qt/widgets/QtSettingsWindow.h"

#include "host/qt/common/QtText.h"
#include "host/qt/widgets/HotkeyBox.h"
#include "host/qt/widgets/ReadingTab.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>

namespace tav {
namespace {

// The tab bar's tabs with a narrower margin around their text, so that every
// tab fits the tab control's width side by side rather than behind scroll
// arrows.
class SnugTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Changes a single metric and leaves the rest to the base style, so the tabs keep the
    // desktop's look.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The client area that holds the design's controls with their margins; the
// window manager adds its own frame and caption.
constexpr int kClientWidth = 221;
// The tab control ends at y = 2 + 298 = 300, which leaves 4 pixels below it. setHotkeyNote() makes
// the window taller than this.
constexpr int kClientHeight = 304;
// Between the hotkey tab's note and the button.
constexpr int kNoteGap = 6;

// Returns the widget with its own type, so creating, naming and placing fit in one expression. The
// coordinates are relative to the parent, which has to be given when the widget is created and
// which owns it; no layout moves the widget later.
template <typename W> W* place(W* widget, const char* name, int x, int y, int width, int height) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int width, int height) {
    auto* shown = new QLabel(QString::fromUtf8(text), parent);
    shown->setTextFormat(Qt::PlainText); // labels show text, never markup
    return place(shown, name, x, y, width, height);
}

QGroupBox* group(QWidget* parent, const char* name, const char* title, int x, int y, int width, int height) {
    return place(new QGroupBox(QString::fromUtf8(title), parent), name, x, y, width, height);
}

// One check box of the general tab. The height is missing because buildGeneralTab() gives every
// box 25.
struct CheckEntry {
    SettingsCheck box;
    const char* name;
    const char* text;
    int x, y, width;
};

// The order here is the order of creation, which Qt also uses for moving the focus with Tab.
// Lookups go by the SettingsCheck key, so they don't depend on it.
constexpr CheckEntry kChecks[] = {
    {SettingsCheck::BossMouse, "选择框1", "鼠标中键热键", 8, 16, 100},
    {SettingsCheck::EdgeHiding, "选择框5", "贴边隐藏", 112, 15, 80},
    {SettingsCheck::ResetDefaults, "选择框4", "重置默认参数", 8, 43, 100},
    {SettingsCheck::AutoUpdate, "选择框6", "自动升级", 112, 43, 80},
    {SettingsCheck::ShowTitle, "选择框2", "显示小说标题", 8, 69, 100},
    {SettingsCheck::HideIcon, "选择框7", "隐藏图标", 112, 69, 80},
    {SettingsCheck::AutoOpen, "选择框3", "Auto载入文章", 8, 93, 104},
};

// One row of the hotkey tab. A row's index in the table is its action number, while y alone
// decides where it appears: action 0 comes first in the table but sits lowest, at 190.
struct HotkeyEntry {
    const char* labelName;
    const char* boxName;
    const char* text;
    int y;
};

// In the order of the hotkey actions: Boss, 上一页, 下一页, 透明, 增加书签, 历史书签.
constexpr HotkeyEntry kHotkeys[] = {
    {"标签1", "编辑框_Boss", "Boss热键", 190},     {"标签2", "编辑框_上一页", "上一页键", 19},
    {"标签3", "编辑框_下一页", "下一页键", 53},    {"标签4", "编辑框_透明", "字体变暗", 87},
    {"标签8", "编辑框_增加书签", "增加书签", 121}, {"标签9", "编辑框_历史书签", "历史书签", 155},
};

QColor qtColour(Colour c) {
    return QColor(colourRed(c), colourGreen(c), colourBlue(c));
}

// Packs red into the low byte, green into the next and blue above them; alpha is dropped. Red 255,
// green 128, blue 0 gives 255 + 128 * 256 = 33023, or 0x0080FF.
Colour colourOf(const QColor& c) {
    return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 |
           static_cast<Colour>(c.blue()) << 16;
}

} // namespace

// Keeps the function rather than a HostEvents pointer: it is asked anew at each event and may
// return null, so every handler tests it first.
QtSettingsWindow::QtSettingsWindow(QWidget* parent, std::function<HostEvents*()> events)
    : QDialog(parent), m_sink(std::move(events)) {
    setObjectName(QStringLiteral("通用设置"));
    setWindowTitle(QStringLiteral("通用设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    auto* tabControl = m_tabControl = place(new QFrame(this), "选择夹1", 1, 2, 214, 298);
    tabControl->setFrameShape(QFrame::StyledPanel);
    m_tabs = new QTabBar(tabControl);
    m_tabs->setObjectName(QStringLiteral("选择夹1_标签"));
    for (const char* text : {"通用", "热键", "关于", "阅读", "其他", "同步"})
        m_tabs->addTab(QString::fromUtf8(text));
    // setStyle() doesn't take ownership, so the style is made a child of the tab bar and goes with
    // it.
    auto* tabStyle = new SnugTabStyle;
    tabStyle->setParent(m_tabs);
    m_tabs->setStyle(tabStyle);
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setGeometry(0, 0, 214, 22);
    // The pages cover the whole frame, including the 22 pixels of the tab bar, so their contents
    // start at y = 24 or lower.
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        m_pages[static_cast<std::size_t>(i)] = new QWidget(tabControl);
        m_pages[static_cast<std::size_t>(i)]->setGeometry(0, 0, 214, 298);
    }
    // The pages were created after the bar and would lie over it, hiding the tabs and taking their
    // clicks.
    m_tabs->raise();
    // The page indexes must match the order in which the tabs were added above, because showTab()
    // uses the tab's index as the page's index.
    buildGeneralTab(m_pages[0]);
    buildHotkeyTab(m_pages[1]);
    buildOtherTab(m_pages[settingsTab::kOther]);
    buildSyncTab(m_pages[settingsTab::kSync]);
    m_about = label(m_pages[2], "标签10", "", 15, 30, 184, 216);
    m_about->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_about->setWordWrap(true);
    m_reading = new ReadingTab(m_pages[settingsTab::kReading]);

    // A child of the dialog, created after the tab control, so it is stacked above the frame whose
    // lower part it overlaps.
    m_button = place(new QPushButton(QStringLiteral("保存设置"), this), "按钮1", 8, 255, 198, 40);
    // In a dialog, Enter pressed in a text field would otherwise click an auto-default button. The
    // other push buttons made here turn this off too.
    m_button->setAutoDefault(false);
    showTab(0);

    // Connected only now because a tab bar emits currentChanged when its first tab is added;
    // connected earlier, building the window would already report a tab change. The page is
    // switched before the program hears of it, so its handler finds the new tab showing.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        showTab(index);
        if (sink())
            sink()->onSettingsTabChanged(index);
    });
    // The click is only reported; saving and closing are left to the receiver, which can call
    // close().
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (sink())
            sink()->onSettingsButton();
    });
}

void QtSettingsWindow::buildGeneralTab(QWidget* page) {
    QGroupBox* font = group(page, "分组框2", "字体设置", 6, 24, 202, 101);
    label(font, "标签7", "字体颜色", 12, 17, 56, 24);
    m_colourButton = place(new QPushButton(font), "颜色选择器1", 76, 17, 120, 20);
    m_colourButton->setAutoDefault(false);
    connect(m_colourButton, &QPushButton::clicked, this, &QtSettingsWindow::chooseColour);
    label(font, "标签5", "字体大小", 12, 43, 56, 20);
    m_sizes = place(new QComboBox(font), "组合框1", 76, 43, 120, 20);
    // The size is stored as item data because the shown text has a comma in front and isn't a
    // plain number. Item i holds size i + 8, so index 4 is size 12.
    for (int size = 8; size <= 48; ++size)
        m_sizes->addItem(QStringLiteral("，%1").arg(size), size);
    label(font, "标签6", "字体类型", 12, 65, 56, 24);
    m_faces = place(new QComboBox(font), "组合框2", 76, 69, 120, 20);
    // These three stay at the head of the list: setFaceItems() replaces what follows index 2, so
    // its limit of 3 must change along with this list.
    for (const char* face : {"宋体", "Arial", "微软雅黑"})
        m_faces->addItem(QString::fromUtf8(face));
    // Typing searches the list: any part of a face's name finds it.
    m_faces->setEditable(true);
    // Enter on a typed search must not add the text to the list as a new face.
    m_faces->setInsertPolicy(QComboBox::NoInsert);
    // A combo box has a completer only while it is editable, so setEditable(true) has to come
    // before these calls.
    m_faces->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_faces->completer()->setFilterMode(Qt::MatchContains);
    m_faces->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Adding the first item to an empty combo box selects it. Both lists are set back to no
    // selection until the program chooses one.
    m_sizes->setCurrentIndex(-1);
    m_faces->setCurrentIndex(-1);

    QGroupBox* other = group(page, "分组框3", "其他设置", 6, 128, 202, 120);
    for (const CheckEntry& e : kChecks) {
        auto* box = place(new QCheckBox(QString::fromUtf8(e.text), other), e.name, e.x, e.y, e.width, 25);
        m_checks[e.box] = box;
        // Only the user's clicks act, not the ticks the program sets.
        connect(box, &QCheckBox::clicked, this, [this, which = e.box](bool ticked) {
            if (sink())
                sink()->onSettingsCheckBox(which, ticked);
        });
    }
}

void QtSettingsWindow::buildOtherTab(QWidget* page) {
    QGroupBox* rules = group(page, "分组框4", "章节规则", 5, 24, 204, 224);
    QLabel* help = label(rules, "标签11",
                         "每行用此正则表达式(Perl语法)查找章节标题,标题从匹配处到行尾。留空即默认规则。", 8,
                         16, 188, 62);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ruleChoices = place(new QComboBox(rules), "组合框3", 8, 82, 188, 22);
    m_rule = place(new QLineEdit(rules), "编辑框_章节规则", 8, 110, 188, 22);
    m_ruleNote = label(rules, "标签12", "", 8, 138, 188, 78);
    m_ruleNote->setWordWrap(true);
    m_ruleNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the user's choices and typing are reported, not what the program sets.
    connect(m_ruleChoices, &QComboBox::activated, this, [this](int index) {
        if (sink())
            sink()->onSettingsChapterChoice(index);
    });
    connect(m_rule, &QLineEdit::textEdited, this, [this] {
        if (sink())
            sink()->onSettingsChapterRuleEdited();
    });
}

// After the refill the first name is the current one, so setChapterChoice() has to be called after
// this, not before.
void QtSettingsWindow::setChapterChoices(const std::vector<std::string>& names) {
    m_ruleChoices->clear();
    for (const std::string& name : names)
        m_ruleChoices->addItem(FromUtf8(name));
}

void QtSettingsWindow::setChapterChoice(int index) {
    m_ruleChoices->setCurrentIndex(index);
}

void QtSettingsWindow::setChapterRule(const std::string& expression) {
    m_rule->setText(FromUtf8(expression));
}

// Returned exactly as typed: spaces at either end are part of a regular expression, so they aren't
// trimmed.
std::string QtSettingsWindow::chapterRule() const {
    return ToUtf8(m_rule->text());
}

void QtSettingsWindow::setChapterRuleNote(const std::string& text) {
    m_ruleNote->setText(FromUtf8(text));
}

void QtSettingsWindow::buildHotkeyTab(QWidget* page) {
    QGroupBox* keys = group(page, "分组框1", "自定义热键(鼠标双击)", 5, 24, 204, 224);
    // The six rows match the sizes of kHotkeys and m_hotkeys and the range checks in
    // setHotkeyText() and hotkeyText(). Each handler captures its action by value, since the loop
    // variable is gone when a key arrives.
    for (int action = 0; action < 6; ++action) {
        const HotkeyEntry& e = kHotkeys[action];
        label(keys, e.labelName, e.text, 10, e.y, 50, 25);
        auto* box = place(new HotkeyBox(keys), e.boxName, 73, e.y, 120, 25);
        m_hotkeys[static_cast<std::size_t>(action)] = box;
        connect(box, &HotkeyBox::keyCaptured, this, [this, action](int key, int modifiers) {
            if (sink())
                sink()->onHotkeyBoxKey(action, key, modifiers);
        });
        connect(box, &HotkeyBox::doubleClicked, this, [this, action] {
            if (sink())
                sink()->onHotkeyBoxDoubleClick(action);
        });
    }
}

// Where reading places are shared: a folder a sync program keeps the same on
// every machine, or a WebDAV address with its user and password.
void QtSettingsWindow::buildSyncTab(QWidget* page) {
    QGroupBox* box = group(page, "分组框_同步", "阅读位置同步", 5, 24, 204, 224);
    label(box, "标签_同步目录", "同步目录", 8, 18, 60, 20);
    m_syncFolder = place(new QLineEdit(box), "编辑框_同步目录", 8, 38, 150, 22);
    auto* choose = place(new QPushButton(QStringLiteral("…"), box), "按钮_同步目录", 162, 38, 34, 22);
    choose->setAutoDefault(false);
    // The chooser opens at the folder now in the field and returns an empty string when cancelled,
    // which leaves the field alone. No event is sent; the program sees the new folder when it
    // calls syncFields().
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("同步目录"), m_syncFolder->text());
        if (!folder.isEmpty())
            m_syncFolder->setText(folder);
    });
    label(box, "标签_同步地址", "或 WebDAV 同步地址", 8, 64, 188, 20);
    m_syncAddress = place(new QLineEdit(box), "编辑框_同步地址", 8, 84, 188, 22);
    m_syncAddress->setPlaceholderText(QStringLiteral("https://"));
    label(box, "标签_同步用户", "用户", 8, 112, 40, 22);
    m_syncUser = place(new QLineEdit(box), "编辑框_同步用户", 50, 112, 146, 22);
    label(box, "标签_同步密码", "密码", 8, 138, 40, 22);
    m_syncPassword = place(new QLineEdit(box), "编辑框_同步密码", 50, 138, 146, 22);
    m_syncPassword->setEchoMode(QLineEdit::Password);
    m_syncStatus = label(box, "标签_同步状态", "", 8, 166, 188, 52);
    m_syncStatus->setWordWrap(true);
    m_syncStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QtSettingsWindow::setSyncFields(const SyncFields& fields) {
    m_syncFolder->setText(FromUtf8(fields.folder));
    m_syncAddress->setText(FromUtf8(fields.address));
    m_syncUser->setText(FromUtf8(fields.user));
    m_syncPassword->setText(FromUtf8(fields.password));
}

// Spaces around the folder, address and user are dropped, as pasted text often brings them along.
// The password is kept as typed because a space may belong to it.
SettingsWindow::SyncFields QtSettingsWindow::syncFields() const {
    return {ToUtf8(m_syncFolder->text().trimmed()), ToUtf8(m_syncAddress->text().trimmed()),
            ToUtf8(m_syncUser->text().trimmed()), ToUtf8(m_syncPassword->text())};
}

void QtSettingsWindow::setSyncStatus(const std::string& text) {
    m_syncStatus->setText(FromUtf8(text));
}

// Pages are hidden, not destroyed, so controls on other tabs keep their values and can still be
// read. An index outside 0 to 5 hides them all.
void QtSettingsWindow::showTab(int index) {
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
        m_pages[static_cast<std::size_t>(i)]->setVisible(i == index);
    m_tabs->raise();
}

// A cancelled dialog returns an invalid colour and the old one stays. The choice isn't reported;
// the program reads it with colour().
void QtSettingsWindow::chooseColour() {
    const QColor chosen = QColorDialog::getColor(qtColour(m_colour), this, QStringLiteral("颜色"));
    if (chosen.isValid())
        setColour(colourOf(chosen));
}

// Returns only once the window is closed. m_open is set before the creation event so that a
// close() from inside it goes through done(), clears the flag and keeps exec() from showing the
// window. Moving the dialog beforehand also stops Qt from centring it on its parent.
void QtSettingsWindow::runModal() {
    m_open = true;
    move(50, 50);
    if (sink())
        sink()->onSettingsCreated();
    // The creation event may already have closed the window.
    if (m_open)
        exec();
}

void QtSettingsWindow::setAboutText(const std::string& text) {
    // "\r\n" is a line break.
    m_about->setText(FromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// at() throws std::out_of_range for a box without an entry in kChecks.
void QtSettingsWindow::setChecked(SettingsCheck box, bool ticked) {
    m_checks.at(box)->setChecked(ticked);
}

bool QtSettingsWindow::checked(SettingsCheck box) const {
    return m_checks.at(box)->isChecked();
}

// An action outside 0 to 5 is ignored; hotkeyText() answers it with an empty string.
void QtSettingsWindow::setHotkeyText(int action, const std::string& text) {
    if (action >= 0 && action < 6)
        m_hotkeys[static_cast<std::size_t>(action)]->setText(FromUtf8(text));
}

// The note sits under the hotkey group; the window grows by its height, the
// tab control with it, and the button moves down, so every design position
// above stays where it was.
void QtSettingsWindow::setHotkeyNote(const std::string& text) {
    const int grownBefore = m_note ? m_note->height() + kNoteGap : 0;
    // Made on first use at y = 250, just under the key group, which ends at 24 + 224 = 248.
    if (!m_note) {
        m_note = label(m_pages[1], "标签_热键说明", "", 5, 250, 204, 0);
        m_note->setWordWrap(true);
        m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_note->setText(FromUtf8(text));
    // The width is fixed at 204, so the wrapped text decides the height. The text has to be set
    // before this is asked.
    const int noteHeight = text.empty() ? 0 : m_note->heightForWidth(m_note->width());
    m_note->resize(m_note->width(), noteHeight);
    // A child added to a page that is already visible stays hidden until it is shown explicitly.
    m_note->setVisible(!text.empty());
    // Only the difference from the previous note is applied. A first note 30 pixels high adds 30 +
    // 6 = 36; replacing it with one of 45 adds 51 - 36 = 15 more.
    const int grow = (text.empty() ? 0 : noteHeight + kNoteGap) - grownBefore;
    m_tabControl->resize(m_tabControl->width(), m_tabControl->height() + grow);
    // The pages have to grow with the frame, since a page clips its children and would cut off the
    // note.
    for (QWidget* page : m_pages)
        page->resize(page->width(), page->height() + grow);
    m_button->move(m_button->x(), m_button->y() + grow);
    // The fixed size is also the minimum and maximum, so a plain resize() would have no effect.
    setFixedSize(width(), height() + grow);
}

std::string QtSettingsWindow::hotkeyText(int action) const {
    return action >= 0 && action < 6 ? ToUtf8(m_hotkeys[static_cast<std::size_t>(action)]->text())
                                     : std::string();
}

// Takes a position in the list, whereas selectedSize() returns the size itself: setSizeIndex(4)
// makes selectedSize() return 12. A position outside the list selects nothing, which reads back as
// -1.
void QtSettingsWindow::setSizeIndex(int index) {
    m_sizes->setCurrentIndex(index >= 0 && index < m_sizes->count() ? index : -1);
}

int QtSettingsWindow::selectedSize() const {
    return m_sizes->currentIndex() < 0 ? -1 : m_sizes->currentData().toInt();
}

void QtSettingsWindow::setFaceIndex(int index) {
    m_faces->setCurrentIndex(index >= 0 && index < m_faces->count() ? index : -1);
}

// Typing changes the text but not the current index, so both are checked. With Arial selected and
// "Ari" typed, the index still points at Arial, but findText() wants the whole name and the result
// is empty.
std::string QtSettingsWindow::selectedFace() const {
    // A search typed but not matching a face selects none.
    const int index = m_faces->findText(m_faces->currentText());
    return m_faces->currentIndex() < 0 || index < 0 ? std::string() : ToUtf8(m_faces->itemText(index));
}

// Replaces the faces after the three fixed ones, so it can be called again with a new list. The
// selection is noted first because removing items changes it, and is restored by position, not by
// name: position 5 with one face added is past the count of 4 and becomes none.
void QtSettingsWindow::setFaceItems(const std::vector<std::string>& faces) {
    const int selected = m_faces->currentIndex();
    // Each removal shifts the rest down, so the next one to go is at index 3 again.
    while (m_faces->count() > 3)
        m_faces->removeItem(3);
    for (const std::string& face : faces)
        m_faces->addItem(FromUtf8(face));
    m_faces->setCurrentIndex(selected < m_faces->count() ? selected : -1);
}

// Lists the families that Qt reports as supporting Simplified Chinese, sorted without regard to
// case. It only returns the names; setFaceItems() puts them in the list.
std::vector<std::string> QtSettingsWindow::installedChineseFaces() const {
    std::vector<std::string> faces;
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    families.sort(Qt::CaseInsensitive);
    for (const QString& family : families)
        // "@" names fontconfig's vertical variants; private families are Qt's own.
        if (!family.startsWith(QLatin1Char('@')) && !QFontDatabase::isPrivateFamily(family))
            faces.push_back(ToUtf8(family));
    return faces;
}

// The reading tab owns its controls; this and the three methods below only pass values to and from
// it.
void QtSettingsWindow::setReading(const ReadingControls& controls) {
    m_reading->set(controls);
}

ReadingControls QtSettingsWindow::reading() const {
    return m_reading->get();
}

void QtSettingsWindow::setReadingNote(const std::string& text) {
    m_reading->setNote(text);
}

void QtSettingsWindow::setVoiceItems(const std::vector<std::string>& voices) {
    m_reading->setVoices(voices);
}

// Keeps the 24 colour bits and repaints the button from them, so the button and colour() agree.
// Both the program and chooseColour() set the colour through here.
void QtSettingsWindow::setColour(Colour c) {
    m_colour = c & 0xFFFFFFu;
    m_colourButton->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(qtColour(m_colour).name()));
}

void QtSettingsWindow::setColourEnabled(bool enabled) {
    m_colourButton->setEnabled(enabled);
}

bool QtSettingsWindow::colourEnabled() const {
    return m_colourButton->isEnabled();
}

void QtSettingsWindow::setButtonText(const std::string& text) {
    m_button->setText(FromUtf8(text));
}

std::string QtSettingsWindow::buttonText() const {
    return ToUtf8(m_button->text());
}

// Takes the same way out as Escape. It also works before exec() has started, as when the creation
// event closes the window.
void QtSettingsWindow::close() {
    done(QDialog::Rejected);
}

void QtSettingsWindow::done(int result) {
    // The program's close, the close box and Escape all end here once.
    if (m_open) {
        // Cleared before the event is sent, so a handler that calls close() again doesn't cause a
        // second one. The controls still exist at that point and can be read.
        m_open = false;
        if (sink())
            sink()->onSettingsDestroyed();
    }
    // Runs on every call, also when no event was due: it hides the dialog and ends the exec() in
    // runModal().
    QDialog::done(result);
}

} // namespace tav
