/*
 * Builds one settings page with fixed geometry and carries its values between the widgets and a
 * ReadingControls. The constructor creates each control on a numbered row and seeds the voice list
 * through setVoices, so the combo box already has an entry when set or get runs. set writes a
 * whole ReadingControls into the widgets and get reads one back, so the widgets are the only place
 * the values live. Nothing here reacts to edits: a caller sees changes when it calls get.
 */
#include "host/qt/widgets/ReadingTab.h"

#include "host/qt/common/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace tav {
namespace {

constexpr int kRowHeight = 20;
constexpr int kRowPitch = 22;
constexpr int kLabelWidth = 76;
constexpr int kFieldX = 88;
constexpr int kFieldWidth = 104;

// Rows start 18 pixels down in the parent and are 22 apart, so row 3 lies at y = 18 + 3 * 22 = 84
// and leaves 2 pixels before row 4.
template <typename W> W* placed(W* widget, const char* name, int row, int x, int width) {
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, 18 + row * kRowPitch, width, kRowHeight);
    return widget;
}

void rowLabel(QWidget* parent, const char* text, int row) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    // The visible text doubles as the object name. The label ends at 10 + 76 = 86, just before the
    // field column at 88.
    placed(label, text, row, 10, kLabelWidth);
}

QSpinBox* percentBox(QWidget* parent, const char* name, int row) {
    auto* box = placed(new QSpinBox(parent), name, row, kFieldX, kFieldWidth);
    box->setRange(10, 100);
    box->setSuffix(QStringLiteral(" %"));
    return box;
}

} // namespace

ReadingTab::ReadingTab(QWidget* page) : QWidget(page) {
    setGeometry(0, 0, page->width(), page->height());
    auto* group = new QGroupBox(QStringLiteral("阅读设置"), this);
    group->setObjectName(QStringLiteral("分组框_阅读"));
    group->setGeometry(6, 24, 202, 224);

    rowLabel(group, "透明度", 0);
    m_opacity = percentBox(group, "调节框_透明度", 0);
    m_tinted = placed(new QCheckBox(QStringLiteral("半透明底色"), group), "选择框_半透明底色", 1, 10, 180);
    rowLabel(group, "底色不透明度", 2);
    m_tint = percentBox(group, "调节框_底色不透明度", 2);
    rowLabel(group, "行距", 3);
    m_spacing = placed(new QLineEdit(group), "编辑框_行距", 3, kFieldX, kFieldWidth);
    m_spacing->setPlaceholderText(QStringLiteral("1.0 - 2.5"));
    rowLabel(group, "页边距", 4);
    m_margins = placed(new QLineEdit(group), "编辑框_页边距", 4, kFieldX, kFieldWidth);
    m_margins->setPlaceholderText(QStringLiteral("18,6,18,6"));
    m_cleaning = placed(new QCheckBox(QStringLiteral("文本净化"), group), "选择框_文本净化", 5, 10, 180);
    m_leaveHide = placed(new QCheckBox(QStringLiteral("离开隐藏"), group), "选择框_离开隐藏", 6, 10, 80);
    m_idle = placed(new QSpinBox(group), "调节框_闲置隐藏", 6, kFieldX, kFieldWidth);
    m_idle->setRange(0, 3600);
    m_idle->setPrefix(QStringLiteral("闲置隐藏 "));
    m_idle->setSuffix(QStringLiteral(" 秒"));
    // At the minimum, 0, this text replaces prefix, number and suffix together.
    m_idle->setSpecialValueText(QStringLiteral("闲置隐藏 关"));
    rowLabel(group, "朗读", 7);
    // Lies over the unused right part of the row's label and ends at 40 + 46 = 86, clear of the
    // voice box at 88.
    m_rate = placed(new QSpinBox(group), "调节框_朗读语速", 7, 40, 46);
    m_rate->setRange(-10, 10);
    m_rate->setToolTip(QStringLiteral("朗读语速"));
    m_voice = placed(new QComboBox(group), "组合框_朗读声音", 7, kFieldX, kFieldWidth);
    m_voice->setToolTip(QStringLiteral("朗读声音"));
    setVoices({});
    m_note = new QLabel(group);
    m_note->setObjectName(QStringLiteral("标签_阅读说明"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note takes what is left under row 7: y = 194 and height 28, ending at 222 inside the
    // group's 224.
    m_note->setGeometry(10, 18 + 8 * kRowPitch, 186, 224 - 20 - 8 * kRowPitch);
}

// The spin boxes clamp what they are given, so an opacity of 5 is shown, and later returned by
// get, as 10.
void ReadingTab::set(const ReadingControls& c) {
    m_opacity->setValue(c.opacityPercent);
    m_tinted->setChecked(c.tintedPage);
    m_tint->setValue(c.tintPercent);
    m_spacing->setText(FromUtf8(c.lineSpacing));
    m_margins->setText(FromUtf8(c.margins));
    m_cleaning->setChecked(c.cleaning);
    m_leaveHide->setChecked(c.leaveHide);
    m_idle->setValue(c.idleSeconds);
    m_rate->setValue(c.speechRate);
    const QString voice = FromUtf8(c.voice);
    // A voice that is not in the list gets an entry of its own, so that get returns it unchanged
    // instead of another choice.
    if (m_voice->findData(voice) < 0)
        m_voice->addItem(voice, voice);
    m_voice->setCurrentIndex(m_voice->findData(voice));
}

void ReadingTab::setVoices(const std::vector<std::string>& voices) {
    // Must be read before clear, which drops the current item. A choice missing from the new list,
    // even one that set added, falls back to the default entry; calling set afterwards brings it
    // back.
    const QVariant chosen = m_voice->currentData();
    m_voice->clear();
    m_voice->addItem(QStringLiteral("默认声音"), QString());
    for (const std::string& voice : voices)
        m_voice->addItem(FromUtf8(voice), FromUtf8(voice));
    const int at = m_voice->findData(chosen);
    m_voice->setCurrentIndex(at < 0 ? 0 : at);
}

ReadingControls ReadingTab::get() const {
    ReadingControls c;
    c.opacityPercent = m_opacity->value();
    c.tintedPage = m_tinted->isChecked();
    c.tintPercent = m_tint->value();
    // Only the outer spaces are removed; the text is not parsed here, and a placeholder is never
    // returned as text.
    c.lineSpacing = ToUtf8(m_spacing->text().trimmed());
    c.margins = ToUtf8(m_margins->text().trimmed());
    c.cleaning = m_cleaning->isChecked();
    c.leaveHide = m_leaveHide->isChecked();
    c.idleSeconds = m_idle->value();
    c.speechRate = m_rate->value();
    // The item's data is the voice, not its label: the default entry shows a name but carries an
    // empty string.
    c.voice = ToUtf8(m_voice->currentData().toString());
    return c;
}

void ReadingTab::setNote(const std::string& text) {
    m_note->setText(FromUtf8(text));
}

} // namespace tav
