#include "platform/headless.h"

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
    if (hook_) hook_(*this, hookContext_);
    Event event = events_.front();
    events_.pop_front();
    return event;
}

void HeadlessTerminal::Type(std::string_view text) {
    for (char c : text) Press(Typed(static_cast<std::uint8_t>(c)));
}

}  // namespace ruvo::platform
