#include "platform/headless.h"

namespace ruvo::platform {

void HeadlessTerminal::Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) {
    shown_ = page;
    ++shows_;
    cursorColumn_ = cursorColumn;
    cursorRow_ = cursorRow;
    cursorVisible_ = cursorVisible;
}

Key HeadlessTerminal::ReadKey() {
    if (keys_.empty()) throw ScriptExhausted();
    if (hook_) hook_(*this, hookContext_);
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void HeadlessTerminal::Type(std::string_view text) {
    for (char c : text) keys_.push_back(Typed(static_cast<std::uint8_t>(c)));
}

}  // namespace ruvo::platform
