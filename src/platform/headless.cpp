/*
 * Plays a queue of scripted events: Feed and Type append, ReadEvent and Pause take from the front,
 * and Show keeps the page for inspection.
 */
#include "platform/headless.h"

#include "platform/keys.h"

namespace ruvo::platform {

void HeadlessTerminal::Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) {
    shown_ = page;
    ++shows_;
    cursorColumn_ = cursorColumn;
    cursorRow_ = cursorRow;
    cursorVisible_ = cursorVisible;
}

Event HeadlessTerminal::ReadEvent() {
    if (events_.empty()) throw ScriptExhausted();
    // The hook runs with the event still queued, so KeysLeft counts it.
    if (hook_) hook_(*this, hookContext_);
    Event event = events_.front().What;
    events_.pop_front();
    return event;
}

bool HeadlessTerminal::Pause(int ms) {
    // Only the front event can end the pause, and the clock then stays put.
    if (!events_.empty() && events_.front().DuringPause) {
        events_.pop_front();
        return true;
    }
    // A negative ms would wrap to a huge unsigned step.
    nowMs_ += static_cast<std::uint64_t>(ms < 0 ? 0 : ms);
    return false;
}

void HeadlessTerminal::Feed(std::string_view bytes) {
    KeyDecoder decoder(CommonKeyTable(), 0);  // all of it has arrived: nothing is waited for
    for (char c : bytes) decoder.Put(static_cast<unsigned char>(c), nowMs_);
    while (auto input = decoder.Next(nowMs_)) {
        // Break, Suspend and Redraw inputs are dropped.
        if (input->Kind == InputKind::Key) Press(input->Value);
        if (input->Kind == InputKind::Mouse) Send(Event::OfMouse(input->Pointer));
    }
}

void HeadlessTerminal::Type(std::string_view text) {
    // No decoding here: ESC [ A gives three keys, not Up.
    for (char c : text) Press(Typed(static_cast<std::uint8_t>(c)));
}

}  // namespace ruvo::platform
