#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "runtime/codepage.h"
#include "runtime/locale.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/signals.h"
#include "platform/stop.h"

namespace ruvo::platform {

namespace {

constexpr int LostTerminalCode = 128 + SIGHUP;  // 129: the terminal went away under us

// Mouse reports: button presses and releases (1000) in the SGR form (1006), which has no limit
// on the cell and tells which button was let go. Terminals that lack 1006 keep to the older form
// of 1000, which the decoder reads as well. Switched on by hand: terminfo entries name at most
// the older form, and ncurses' own mouse handling would want the keys decoded by it.
constexpr char MouseOn[] = "\033[?1000h\033[?1006h";
constexpr char MouseOff[] = "\033[?1006l\033[?1000l";

// The clock of the key decoder's Escape timeout.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class CursesTerminal final : public Terminal {
public:
    ~CursesTerminal() override;
    bool Open(const TerminalOptions& options, std::string& error);
    bool OpenStreams(const TerminalOptions& options, std::string& error);
    void SetModes();

    bool IsColour() const override { return colour_; }
    void Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) override;
    Event ReadEvent() override;
    bool Pause(int ms) override;
    void Restore() override;
    void ReportMouse(bool on) override;

private:
    bool HandleSignals(bool mayEnd);
    [[noreturn]] void End(int code, std::string_view line);
    void Fetch();
    void WaitForInput(int timeoutMs);
    void Suspend();
    void Resize();
    void Redraw();
    void Draw();
    void DrawCell(int terminalRow, int terminalColumn, Cell cell);
    short PairFor(short foreground, short background);
    void SetCursor(int visibility);
    void KeypadTransmit(bool on);
    void MouseReports(bool on);
    void ArmCrashRestore(const struct termios& shellModes, bool haveShellModes);

    SCREEN* screen_ = nullptr;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    int inFd_ = -1, outFd_ = -1;
    bool signalsInstalled_ = false;
    bool active_ = false;
    bool colour_ = false;
    bool utf8_ = false;
    bool mouse_ = false;       // mouse reports wanted: on while the terminal is ours
    int colours_ = 0;
    std::optional<KeyDecoder> decoder_;

    Page wanted_{};
    // What the terminal holds, valid when shownValid_. ncurses compares its window with the
    // screen too, but only after every cell has been put into the window: comparing pages first
    // keeps a key that moves the bar from converting and storing all 2000 cells again.
    Page shown_{};
    bool shownValid_ = false;
    bool tooSmall_ = false;    // the size notice is what the terminal holds
    int cursorColumn_ = 1, cursorRow_ = 1;
    bool cursorVisible_ = false;
    int cursorState_ = -1;     // what curs_set was last told
    std::array<short, 16 * 8> pairs_{};
    short nextPair_ = 1;
};

// The backend that is open, for the ways out that pass no terminal (exit, std::terminate).
CursesTerminal* live = nullptr;
std::terminate_handler previousTerminate = nullptr;

void RestoreLive() {
    if (live) live->Restore();
}

[[noreturn]] void TerminateRestoring() {
    RestoreLive();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void HookAbnormalExits() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    std::atexit(RestoreLive);
    previousTerminate = std::set_terminate(TerminateRestoring);
}

CursesTerminal::~CursesTerminal() {
    Restore();
    if (screen_) delscreen(screen_);
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (signalsInstalled_) signals::Uninstall();
    if (live == this) live = nullptr;
    if (CurrentTerminal() == this) SetCurrentTerminal(nullptr);
}

// The terminal type from the options or TERM, known to terminfo and able to place the cursor.
bool CheckTerminalType(const TerminalOptions& options, std::string& type, std::string& error) {
    type = options.Type;
    if (type.empty()) {
        const char* env = std::getenv("TERM");
        type = env ? env : "";
    }
    if (type.empty()) {
        error = "TERM is not set";
        return false;
    }
    // Ask terminfo first: newterm would only say "no" where this tells why.
    int status = 0;
    if (setupterm(type.c_str(), options.OutputFd, &status) != OK) {
        error = status == 0 ? "the terminal type \"" + type + "\" is not known to terminfo"
                            : "the terminfo database cannot be found";
        return false;
    }
    // A terminal that cannot place the cursor (dumb, a printing terminal) would show the page as
    // a stream of lines while the keys went on acting blind.
    const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
    const bool canMove = cursorAddress && cursorAddress != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    if (!canMove) error = "the terminal type \"" + type + "\" cannot move the cursor";
    return canMove;
}

bool CursesTerminal::Open(const TerminalOptions& options, std::string& error) {
    std::string type;
    if (!CheckTerminalType(options, type, error)) return false;
    struct termios shellModes {};
    bool haveShellModes = tcgetattr(options.OutputFd, &shellModes) == 0;

    // Our handlers go in before ncurses starts, so that it installs none of its own (its
    // handlers would end the program from inside a signal handler).
    if (!signals::Install()) {
        error = "cannot set up the signal handling of the terminal";
        return false;
    }
    signalsInstalled_ = true;
    if (!OpenStreams(options, error)) return false;
    screen_ = newterm(type.c_str(), out_, in_);
    if (!screen_) {
        error = "cannot open the terminal \"" + type + "\"";
        return false;
    }
    set_term(screen_);
    active_ = true;
    ArmCrashRestore(shellModes, haveShellModes);
    live = this;
    HookAbnormalExits();
    SetModes();
    const char* noColour = std::getenv("NO_COLOR");
    if (!(noColour && *noColour) && has_colors() && start_color() == OK && COLORS >= 8) {
        colour_ = true;
        colours_ = COLORS;
    }
    utf8_ = runtime::LocaleIsUtf8();
    Redraw();
    return true;
}

// ncurses gets streams of its own on copies of the descriptors, so that closing them leaves ours.
bool CursesTerminal::OpenStreams(const TerminalOptions& options, std::string& error) {
    inFd_ = options.InputFd;
    outFd_ = options.OutputFd;
    int inCopy = fcntl(inFd_, F_DUPFD_CLOEXEC, 0);
    int outCopy = fcntl(outFd_, F_DUPFD_CLOEXEC, 0);
    in_ = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    out_ = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    if (in_ && out_) return true;
    if (!in_ && inCopy >= 0) close(inCopy);
    if (!out_ && outCopy >= 0) close(outCopy);
    error = "cannot open the terminal: " + std::string(std::strerror(errno));
    return false;
}

void CursesTerminal::SetModes() {
    // Raw mode: Ctrl-C arrives as byte 3 and Ctrl-Z as 26, and we act on them on the main path.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The key sequences are decoded here (keys.h), not by ncurses: keypad() stays off.
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);  // the waits happen in poll(), never in a read
    typeahead(-1);          // a refresh always finishes; keys wait in the kernel meanwhile
    if (!std::getenv("ESCDELAY")) set_escdelay(25);  // ncurses reads ESCDELAY itself otherwise
    decoder_.emplace(TerminfoKeyTable(), get_escdelay());
    KeypadTransmit(true);
    // ncurses sets its input up at the first read, and the decoder's code is first run here too:
    // both done now, so that the first key wait costs only the wait.
    Fetch();
    KeyDecoder warmUp({}, 0);
    warmUp.Put(U' ', 0);
    (void)warmUp.Next(0);
    (void)decoder_->WaitMs(NowMs());
    SetCursor(0);
}

// The entry's key strings are those the terminal sends in keypad transmit mode (smkx), which we
// switch on and off ourselves. On the VT100 family smkx also puts the keypad into application
// mode: its digits would arrive as ESC O p-y and 7, 9, 1, 3 and 5 as keypad Home, PgUp, ... even
// with NumLock on. The cursor keys stay in application mode (the entry's key strings want that);
// the keypad goes back to numeric mode, so that its digits type digits.
void CursesTerminal::KeypadTransmit(bool on) {
    auto mode = [](const char* name) -> const char* {
        const char* s = tigetstr(const_cast<char*>(name));
        return s && s != reinterpret_cast<const char*>(-1) ? s : nullptr;
    };
    const char* transmit = mode(on ? "smkx" : "rmkx");
    if (!transmit) return;
    doupdate();  // everything ncurses holds goes out first
    std::string bytes = transmit;
    if (on && std::strstr(transmit, "\033=")) bytes += "\033>";
    // Written directly: putp would write to stdout, and only padding-free strings come here.
    [[maybe_unused]] ssize_t n = write(outFd_, bytes.data(), bytes.size());
}

// Written directly, as the keypad modes are, after everything ncurses holds.
void CursesTerminal::MouseReports(bool on) {
    if (!mouse_) return;
    doupdate();
    const char* bytes = on ? MouseOn : MouseOff;
    [[maybe_unused]] ssize_t n = write(outFd_, bytes, std::strlen(bytes));
}

void CursesTerminal::ReportMouse(bool on) {
    if (on == mouse_) return;
    if (!on) {
        if (active_) MouseReports(false);
        signals::SetCrashPrefix("");
        mouse_ = false;
        return;
    }
    mouse_ = true;
    // A crash hands back a terminal that sends no reports to the shell.
    signals::SetCrashPrefix(MouseOff);
    if (active_) MouseReports(true);
}

void CursesTerminal::ArmCrashRestore(const struct termios& shellModes, bool haveShellModes) {
    if (!haveShellModes) return;
    // What endwin would send, gathered now: a crash handler may not ask terminfo.
    std::string reset;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
        const char* s = tigetstr(const_cast<char*>(name));
        if (!s || s == reinterpret_cast<const char*>(-1)) continue;
        // Without the padding ("$<5>"), which only tputs understands.
        for (const char* p = s; *p; ++p) {
            if (p[0] == '$' && p[1] == '<') {
                const char* end = std::strchr(p, '>');
                if (end) {
                    p = end;
                    continue;
                }
            }
            reset.push_back(*p);
        }
    }
    reset += "\r\n";
    signals::ArmCrashRestore(outFd_, shellModes, reset.c_str());
}

void CursesTerminal::Restore() {
    if (!active_) return;
    active_ = false;
    signals::DisarmCrashRestore();
    curs_set(1);
    MouseReports(false);
    KeypadTransmit(false);
    endwin();
}

void CursesTerminal::End(int code, std::string_view line) {
    Restore();
    Stop(code, line);
}

void CursesTerminal::SetCursor(int visibility) {
    if (cursorState_ == visibility) return;
    curs_set(visibility);
    cursorState_ = visibility;
}

short CursesTerminal::PairFor(short foreground, short background) {
    std::size_t index = static_cast<std::size_t>(foreground * 8 + background);
    if (index >= pairs_.size()) return 0;
    if (pairs_[index] == 0) {
        if (nextPair_ >= COLOR_PAIRS) return 0;  // too few pairs: the terminal's own colours
        init_pair(nextPair_, foreground, background);
        pairs_[index] = nextPair_++;
    }
    return pairs_[index];
}

void CursesTerminal::DrawCell(int terminalRow, int terminalColumn, Cell cell) {
    CellStyle style = StyleOf(cell.Attr, colour_, colours_);
    attr_t attrs = A_NORMAL;
    if (style.Bold) attrs |= A_BOLD;
    if (style.Reverse) attrs |= A_REVERSE;
    if (style.Dim) attrs |= A_DIM;
    short pair = style.Coloured ? PairFor(style.Foreground, style.Background) : 0;
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(runtime::Cp437ToUnicode(cell.Char)), L'\0'};
        cchar_t c;
        setcchar(&c, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, terminalRow, terminalColumn, &c);
    } else {
        if (runtime::Cp437AsciiReversed(cell.Char)) attrs ^= A_REVERSE;
        chtype c = static_cast<unsigned char>(runtime::Cp437ToAscii(cell.Char)) | attrs | COLOR_PAIR(pair);
        mvwaddch(stdscr, terminalRow, terminalColumn, c);
    }
}

void CursesTerminal::Draw() {
    if (!active_) return;
    int rows = LINES, columns = COLS;
    if (TooSmall(columns, rows)) {
        if (!tooSmall_ || !shownValid_) {
            werase(stdscr);
            wattrset(stdscr, A_NORMAL);
            int row = 0;
            for (const std::string& line : SizeNoticeLines(columns, rows))
                mvwaddnstr(stdscr, row++, 0, line.c_str(), columns);
            tooSmall_ = true;
            shownValid_ = true;
        }
        SetCursor(0);
        leaveok(stdscr, TRUE);
        wnoutrefresh(stdscr);
        doupdate();
        return;
    }
    if (tooSmall_) {
        tooSmall_ = false;
        shownValid_ = false;
        werase(stdscr);
    }
    for (int row = 1; row <= PageRows; ++row) {
        int terminalRow = TerminalRowFor(row, rows);
        if (terminalRow < 0) continue;
        for (int column = 1; column <= PageColumns; ++column) {
            const Cell& cell = wanted_.At(column, row);
            if (shownValid_ && shown_.At(column, row) == cell) continue;
            DrawCell(terminalRow, column - 1, cell);
        }
    }
    shown_ = wanted_;
    shownValid_ = true;

    int cursorTerminalRow = TerminalRowFor(cursorRow_, rows);
    if (cursorVisible_ && cursorTerminalRow >= 0 && cursorColumn_ >= 1 && cursorColumn_ <= PageColumns) {
        leaveok(stdscr, FALSE);
        wmove(stdscr, cursorTerminalRow, cursorColumn_ - 1);
        SetCursor(1);
    } else {
        SetCursor(0);
        leaveok(stdscr, TRUE);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::Redraw() {
    if (!active_) return;
    clearok(curscr, TRUE);
    werase(stdscr);
    shownValid_ = false;
    tooSmall_ = false;
    cursorState_ = -1;
    Draw();
}

void CursesTerminal::Resize() {
    if (!active_) return;
    struct winsize size {};
    if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        // resize_term and not resizeterm: the latter queues a KEY_RESIZE that we would only
        // have to throw away again.
        resize_term(size.ws_row, size.ws_col);
    }
    Redraw();
}

void CursesTerminal::Suspend() {
    if (!active_) return;
    MouseReports(false);
    KeypadTransmit(false);
    endwin();  // the shell gets the terminal as it was
    struct sigaction stopDefault {}, ours {};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    sigaction(SIGTSTP, &stopDefault, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);  // stops here until the shell continues us
    sigaction(SIGTSTP, &ours, nullptr);
    signals::Take(SIGCONT);
    signals::Take(SIGTSTP);
    reset_prog_mode();
    KeypadTransmit(true);
    MouseReports(true);
    Resize();  // the window may have changed meanwhile; redraws everything
}

// True when the window was resized.
bool CursesTerminal::HandleSignals(bool mayEnd) {
    signals::DrainWake();
    int number = 0;
    if (mayEnd && signals::Ending(number)) {
        if (number == SIGINT) End(exitcode::CtrlBreak, "^C");
        End(128 + number, "");
    }
    if (signals::Take(SIGTSTP)) Suspend();
    if (signals::Take(SIGCONT)) {
        // Stopped and continued from outside: the shell may have changed the modes.
        reset_prog_mode();
        MouseReports(true);
        Redraw();
    }
    if (!signals::Take(SIGWINCH)) return false;
    Resize();
    return true;
}

// Hands every character that has arrived to the decoder.
void CursesTerminal::Fetch() {
    wint_t c = 0;
    for (int result; (result = wget_wch(stdscr, &c)) != ERR;)
        if (result == OK) decoder_->Put(static_cast<char32_t>(c), NowMs());
}

// Waits for input or a signal, or until timeoutMs pass (-1: no limit).
void CursesTerminal::WaitForInput(int timeoutMs) {
    struct pollfd fds[2] = {{inFd_, POLLIN, 0}, {signals::WakeFd(), POLLIN, 0}};
    int n = poll(fds, 2, timeoutMs);
    if (n == 0) return;
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        End(LostTerminalCode, "");
    }
    if (fds[0].revents & (POLLERR | POLLNVAL)) End(LostTerminalCode, "");
    if (fds[0].revents & (POLLIN | POLLHUP)) {
        // Readable with nothing to read is the end of the input: a hang-up or a closed pipe.
        int available = 0;
        if (ioctl(inFd_, FIONREAD, &available) != 0 || available <= 0) End(LostTerminalCode, "");
    }
}

Event CursesTerminal::ReadEvent() {
    for (;;) {
        const bool resized = HandleSignals(true);
        if (!active_) End(LostTerminalCode, "");
        if (resized && !tooSmall_) return Event::Resized();
        Fetch();
        std::optional<Input> input = decoder_->Next(NowMs());
        if (!input) {
            WaitForInput(decoder_->WaitMs(NowMs()));
            continue;
        }
        switch (input->Kind) {
            case InputKind::Break: End(exitcode::CtrlBreak, "^C");
            case InputKind::Suspend: Suspend(); continue;
            case InputKind::Redraw: Redraw(); continue;
            case InputKind::None: continue;
            case InputKind::Escape: continue;  // the decoder turns ESC into a key or a sequence
            case InputKind::Mouse: break;
            case InputKind::Key: break;
        }
        if (tooSmall_) continue;  // the page is not showing: keys would act blind
        if (input->Kind == InputKind::Mouse) {
            // Reports not asked for (a mode another program left on) are the terminal's business.
            if (!mouse_) continue;
            Mouse at = input->Pointer;
            at.Row = PageRowFor(at.Row - 1, LINES);
            return Event::OfMouse(at);
        }
        return Event::OfKey(input->Value);
    }
}

void CursesTerminal::Show(const Page& page, int cursorColumn, int cursorRow, bool cursorVisible) {
    wanted_ = page;
    cursorColumn_ = cursorColumn;
    cursorRow_ = cursorRow;
    cursorVisible_ = cursorVisible;
    HandleSignals(false);
    Draw();
}

bool CursesTerminal::Pause(int ms) {
    if (active_) doupdate();
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        HandleSignals(true);
        if (!active_) End(LostTerminalCode, "");
        Fetch();
        if (std::optional<Input> input = decoder_->Next(NowMs())) {
            switch (input->Kind) {
            case InputKind::Break: End(exitcode::CtrlBreak, "^C");
            case InputKind::Suspend: Suspend(); continue;
            case InputKind::Redraw: Redraw(); continue;
            // A key ends the wait unless the page is not showing; the mouse does not.
            case InputKind::Key:
                if (!tooSmall_) return true;
                continue;
            default: continue;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // An ESC waiting for the rest of a sequence was typed during the wait: the wait goes on
        // until it is a key, which ends it, so that it never reaches the next reader.
        const int held = decoder_->WaitMs(NowMs());
        if (left <= 0 && held < 0) return false;
        WaitForInput(held >= 0 ? (left > 0 ? std::min(held, static_cast<int>(left)) : held) : static_cast<int>(left) + 1);
    }
}

}  // namespace

std::unique_ptr<Terminal> OpenTerminalOn(const TerminalOptions& options, std::string& error) {
    auto terminal = std::make_unique<CursesTerminal>();
    if (!terminal->Open(options, error)) return nullptr;
    return terminal;
}

std::unique_ptr<Terminal> OpenTerminal(std::string& error) {
    if (!isatty(STDIN_FILENO)) {
        error = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(STDOUT_FILENO)) {
        error = "standard output is not a terminal";
        return nullptr;
    }
    std::fflush(stdout);
    return OpenTerminalOn(TerminalOptions{STDIN_FILENO, STDOUT_FILENO, ""}, error);
}

}  // namespace ruvo::platform
