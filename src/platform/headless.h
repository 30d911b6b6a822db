// The headless terminal for tests: keys come from a script, the page is read cell by cell, and
// time is a clock that only Pause advances, so nothing sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace ruvo::platform {

// Thrown by ReadEvent when the script has no key left, so that a test that waits for one key too
// many fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

class HeadlessTerminal : public Terminal {
public:
    explicit HeadlessTerminal(bool colour = true) : colour_(colour) {}

    bool IsColour() const override { return colour_; }
    void Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) override;
    Event ReadEvent() override;
    // Takes the next key when the script typed it during a pause (PressDuringPause); else the
    // clock moves on by ms.
    bool Pause(int ms) override;
    void Restore() override { ++restores_; }
    void ReportMouse(bool on) override { mouse_ = on; }

    // Script: typed characters as they are, each as its own key.
    void Type(std::string_view text);
    void Press(Key key) { events_.push_back({Event::OfKey(key), false}); }
    // A key typed while the program pauses: the pause it ends takes it.
    void PressDuringPause(Key key) { events_.push_back({Event::OfKey(key), true}); }
    void Press(std::initializer_list<Key> keys) {
        for (Key k : keys) Press(k);
    }
    void Send(Event event) { events_.push_back({event, false}); }
    // What a terminal would send, decoded as the terminal backend decodes it (keys.h) with the
    // common key sequences: mouse reports in either form, keys, typed characters. The bytes
    // count as having arrived together, so an ESC alone is Escape only at the end.
    void Feed(std::string_view bytes);
    std::size_t KeysLeft() const { return events_.size(); }

    // What was shown last (the page as of the last Show), and how often Show was called.
    const Page& Shown() const { return shown_; }
    std::size_t ShowCount() const { return shows_; }
    int CursorColumn() const { return cursorColumn_; }
    int CursorRow() const { return cursorRow_; }
    bool CursorVisible() const { return cursorVisible_; }
    std::uint64_t NowMs() const { return nowMs_; }
    int RestoreCount() const { return restores_; }
    bool MouseReported() const { return mouse_; }

    // Called by ReadEvent before each event is taken; lets a test look at the screen at the moment
    // the program waits.
    void OnRead(void (*hook)(HeadlessTerminal&, void*), void* context) {
        hook_ = hook;
        hookContext_ = context;
    }

private:
    bool colour_;
    struct Scripted {
        Event What;
        bool DuringPause;
    };
    std::deque<Scripted> events_;
    Page shown_{};
    std::size_t shows_ = 0;
    int cursorColumn_ = 1, cursorRow_ = 1;
    bool cursorVisible_ = false;
    std::uint64_t nowMs_ = 0;
    int restores_ = 0;
    bool mouse_ = false;
    void (*hook_)(HeadlessTerminal&, void*) = nullptr;
    void* hookContext_ = nullptr;
};

}  // namespace ruvo::platform
