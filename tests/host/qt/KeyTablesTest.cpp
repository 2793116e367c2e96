/*
 * Checks the conversions between stored key codes, X11 keysyms, Qt keys, readable labels and
 * portal trigger texts, and those from X mouse buttons and scroll distances to mouse messages.
 * Inputs go through free functions that return 0, QString() or std::nullopt when there is no
 * result. ScrollSteps is the one stateful part: it carries the unfinished part of a notch from one
 * change to the next, so the order of its inputs matters.
 */
#include "host/qt/common/VirtualKeys.h"
#include "host/qt/desktop/PortalShortcut.h"
#include "host/qt/widgets/QtVirtualKeys.h"
#include "host/qt/x11/MouseMessages.h"
#include "host/qt/x11/ScrollSteps.h"

#include "host/api/GlobalInput.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace tav {

// Each pair is checked in both directions, so a code and its keysym must map to each other one to
// one. Letters are stored under the capital's code but yield the lowercase keysym: 65 gives XK_a.
TEST(VirtualKeys, EveryStoredCodeNamesItsKey) {
    const struct {
        int code;
        std::uint32_t keysym;
    } cases[] = {
        {48, XK_0},           {57, XK_9},
        {65, XK_a},           {90, XK_z},
        {112, XK_F1},         {116, XK_F5},
        {135, XK_F24},        {96, XK_KP_0},
        {105, XK_KP_9},       {106, XK_KP_Multiply},
        {107, XK_KP_Add},     {109, XK_KP_Subtract},
        {110, XK_KP_Decimal}, {111, XK_KP_Divide},
        {192, XK_grave},      {186, XK_semicolon},
        {187, XK_equal},      {188, XK_comma},
        {189, XK_minus},      {190, XK_period},
        {191, XK_slash},      {219, XK_bracketleft},
        {220, XK_backslash},  {221, XK_bracketright},
        {222, XK_apostrophe}, {32, XK_space},
        {9, XK_Tab},          {13, XK_Return},
        {27, XK_Escape},      {8, XK_BackSpace},
        {33, XK_Prior},       {34, XK_Next},
        {35, XK_End},         {36, XK_Home},
        {37, XK_Left},        {40, XK_Down},
        {45, XK_Insert},      {46, XK_Delete},
        {19, XK_Pause},       {145, XK_Scroll_Lock},
        {91, XK_Super_L},     {17, XK_Control_L},
        {163, XK_Control_R},  {175, XF86XK_AudioRaiseVolume},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysymOfVirtualKey(c.code), c.keysym) << c.code;
        EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.code) << c.code;
    }
    EXPECT_EQ(VirtualKeyOfKeysym(XK_Q), 'Q');
}

TEST(VirtualKeys, CodesWithoutAKeyAreNeverGuessed) {
    // These sit in gaps and at edges: 58 follows the digit 9 (57), 64 precedes A (65), 136 follows
    // F24 (135), while 256 and -5 lie outside one byte.
    for (int code : {0, 1, 7, 10, 58, 64, 136, 146, 184, 200, 255, 256, -5})
        EXPECT_EQ(KeysymOfVirtualKey(code), 0u) << code;
    EXPECT_EQ(VirtualKeyOfKeysym(XK_Greek_alpha), 0);
}

// The first argument sums modifier bits, 1 for Ctrl, 2 for Shift and 4 for Alt, and the names come
// out in that order: 3 is 1 + 2 and reads Ctrl+Shift.
TEST(VirtualKeys, CombinationsReadAsTheUserTypesThem) {
    EXPECT_EQ(CombinationLabel(4, '1'), "Alt+1");
    EXPECT_EQ(CombinationLabel(3, 116), "Ctrl+Shift+F5");
    EXPECT_EQ(CombinationLabel(0, 192), "`");
    EXPECT_EQ(CombinationLabel(7, 96), "Ctrl+Shift+Alt+Keypad 0");
    EXPECT_EQ(CombinationLabel(1, 250), "Ctrl+key 250");
}

// What the desktop portal is offered as the boss key's preferred trigger.
TEST(PortalTrigger, CombinationsBecomeXdgShortcutTexts) {
    EXPECT_EQ(PortalTrigger(0, 192), QStringLiteral("grave"));
    EXPECT_EQ(PortalTrigger(4, '1'), QStringLiteral("ALT+1"));
    EXPECT_EQ(PortalTrigger(3, 116), QStringLiteral("CTRL+SHIFT+F5"));
    EXPECT_EQ(PortalTrigger(0, 'E'), QStringLiteral("e"));
    EXPECT_EQ(PortalTrigger(0, 219), QStringLiteral("bracketleft"));
    // No key, or modifier bits that are none of ours: nothing to offer.
    EXPECT_EQ(PortalTrigger(0, 250), QString());
    // Valid sums run from 0 to 7. An unknown bit voids the whole trigger; dropping it would offer
    // plain e, a different combination.
    EXPECT_EQ(PortalTrigger(8, 'E'), QString());
}

// Qt reports the character a key produced, so the modifiers are needed to find the key. Key_Plus
// is 187 with Shift but 107 with the keypad flag; Key_Asterisk is 56, the 8 key, with Shift but
// 106 on the keypad. A key without a code gives 0.
TEST(QtVirtualKeys, AQtKeyBecomesTheCodeOfItsKey) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
    } cases[] = {
        {Qt::Key_1, Qt::NoModifier, 49},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49}, // Shift+1 on a US layout
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_F5, Qt::NoModifier, 116},
        {Qt::Key_F24, Qt::NoModifier, 135},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 192},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 192},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Equal, Qt::NoModifier, 187},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, 219},
        {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_9, Qt::KeypadModifier, 105},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 56},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Control, Qt::ControlModifier, 17}, // a modifier alone is a key too
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Super_L, Qt::NoModifier, 91},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_unknown, Qt::NoModifier, 0},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOfQtKey(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
}

TEST(QtVirtualKeys, ModifiersSumToTheStoredCode) {
    EXPECT_EQ(ModifierCodeOf(Qt::NoModifier), 0);
    EXPECT_EQ(ModifierCodeOf(Qt::ControlModifier), 1);
    EXPECT_EQ(ModifierCodeOf(Qt::ShiftModifier | Qt::ControlModifier), 3);
    EXPECT_EQ(ModifierCodeOf(Qt::AltModifier | Qt::KeypadModifier), 4);
    // Meta adds nothing: 1 + 2 + 4 gives 7, so the sum stays within the range that PortalTrigger
    // accepts.
    EXPECT_EQ(ModifierCodeOf(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier),
              7);
}

TEST(MouseMessages, ButtonsBecomeTheMessagesTheReaderKnows) {
    using namespace mouse;
    const struct {
        int button;
        bool pressed;
        // The second member of a message carries its value in the upper 16 bits: 0x0078 is 120,
        // 0xFF88 read as signed is -120, and extra buttons 8 and 9 become 1 and 2. An empty
        // optional means there is nothing to report.
        std::optional<MouseMessage> message;
    } cases[] = {
        {1, true, MouseMessage{kLeftDown, 0}},
        {1, false, MouseMessage{kLeftUp, 0}},
        {3, true, MouseMessage{kRightDown, 0}},
        {2, true, MouseMessage{kMiddleDown, 0}},
        {2, false, MouseMessage{kMiddleUp, 0}},
        {4, true, MouseMessage{kWheel, 0x00780000u}},
        {5, true, MouseMessage{kWheel, 0xFF880000u}},
        // Tilted left is -120 and right +120, as Windows counts the horizontal
        // wheel: a tilt to the right goes back a page, like the wheel rolled away.
        {6, true, MouseMessage{kHorizontalWheel, 0xFF880000u}},
        {7, true, MouseMessage{kHorizontalWheel, 0x00780000u}},
        {4, false, std::nullopt}, // a notch is one event
        {5, false, std::nullopt},
        {8, true, MouseMessage{kExtraDown, 0x00010000u}},
        {9, false, MouseMessage{kExtraUp, 0x00020000u}},
        {0, true, std::nullopt},
        {10, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseMessageOfButton(c.button, c.pressed), c.message) << c.button << c.pressed;
}

// A touchpad's smooth scrolling reaches the server as a scroll valuator, from
// which it makes up wheel buttons: those are not counted, the valuator is.
TEST(MouseMessages, ButtonsMadeUpFromAValuatorAreNotNotches) {
    using namespace mouse;
    // Counting these buttons as well would turn one scroll into two.
    for (int button = 4; button <= 7; ++button)
        EXPECT_EQ(MouseMessageOfButton(button, true, /*emulated=*/true), std::nullopt) << button;
    EXPECT_EQ(MouseMessageOfButton(2, true, /*emulated=*/true), (MouseMessage{kMiddleDown, 0}));
    // The first argument picks the horizontal axis, the second the positive direction. Positive is
    // toward the user vertically (-120) but to the right horizontally (+120), which is why the
    // constants swap between the axes.
    EXPECT_EQ(MouseMessageOfScrollNotch(false, true), (MouseMessage{kWheel, kNotchToward}));
    EXPECT_EQ(MouseMessageOfScrollNotch(false, false), (MouseMessage{kWheel, kNotchAway}));
    EXPECT_EQ(MouseMessageOfScrollNotch(true, true),
              (MouseMessage{kHorizontalWheel, kNotchAway})); // right: +120
    EXPECT_EQ(MouseMessageOfScrollNotch(true, false), (MouseMessage{kHorizontalWheel, kNotchToward}));
}

// A valuator's changes add up: one notch per whole increment moved one way,
// whatever the steps it comes in; turning back starts again.
TEST(ScrollSteps, TurnOneNotchPerWholeIncrement) {
    // A notch is due once the gathered distance reaches the increment. With increment 10 and steps
    // of 15, the first gives 1 and leaves 5, the second makes 20 and gives 2, and the third starts
    // from 0 and gives 1.
    const struct {
        const char* name;
        // Its sign sets which way counts as positive: with -1, a distance of 1 is notch -1. An
        // increment of 0 must yield 0 rather than be divided by.
        double increment;
        std::vector<double> distances;
        // After 10 of 15, a change of -10 discards the 10 and gathers -10; the next makes -20 and
        // gives -1. The runaway case is held to 100 either way, so huge distances cannot overflow
        // the int.
        std::vector<int> notches; // after each change
    } cases[] = {
        {"a wheel click (libinput's driver)", 15, {15, -15}, {1, -1}},
        {"a reversed axis (evdev's driver)", -1, {1, -1}, {-1, 1}},
        {"XWayland's discrete step", 1, {1, 1}, {1, 1}},
        {"a high-resolution wheel's quarter notches", 15, {3.75, 3.75, 3.75, 3.75, 3.75}, {0, 0, 0, 1, 0}},
        {"a desktop's fake input: a notch and a half", 10, {15, 15, 15}, {1, 2, 1}},
        {"thirds that do not add up exactly", 1, {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0, 0, 1}},
        {"a touchpad's smooth scrolling", 15, {2.7, 2.7, 2.7, 2.7, 2.7, 2.7}, {0, 0, 0, 0, 0, 1}},
        {"turning back drops what was gathered", 15, {10, -10, -10, 10}, {0, 0, -1, 0}},
        {"two notches at once", 15, {30}, {2}},
        {"no increment", 0, {15}, {0}},
        {"a runaway value", 1, {1e12, -1e300}, {100, -100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per case, since a leftover remainder would shift the next case's notches.
        ScrollSteps steps;
        std::vector<int> seen;
        for (double d : c.distances)
            seen.push_back(steps.add(d, c.increment));
        EXPECT_EQ(seen, c.notches);
    }
}

} // namespace tav
