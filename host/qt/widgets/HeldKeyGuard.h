#pragma once

#include <QObject>
#include <QTimer>
#include <bitset>
#include <functional>

class QWidget;

namespace tav {

// Keeps a key the user held down before a window appeared from acting in it.
// A program started from a launcher or a file manager by Return, or a book
// handed over by a second start so started, may put up a message while that
// key is still down: its repeats would press the message's default button at
// once, and the message would be gone before it could be read (a second
// start would end at once). While the guard lives, the window and its
// controls hear no press of a key that was down when the guard began, until
// that key has been released, and no auto-repeated press; a fresh press works
// as ever.
class HeldKeyGuard final : public QObject {
public:
    // keysDown tells the key codes down now (X11KeysDown on X11); it is asked
    // again at a held key's release, as the X server's key repeat sends a
    // release before each repeated press, and every kRecheckMs while a key is
    // held: a release that went to the window the key was pressed in (a
    // dialog closed by that Return) never reaches this one.
    using KeysDown = std::function<std::bitset<256>()>;
    HeldKeyGuard(QWidget* window, KeysDown keysDown);
    ~HeldKeyGuard() override;

    static constexpr int kRecheckMs = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recheck();

    QWidget* m_window;
    KeysDown m_keysDown;
    std::bitset<256> m_held;
    QTimer m_recheck;
};

} // namespace tav
