// toml++ reads the documents (built in, as a header-only library, without exceptions: a parse
// gives its result or its error). The writer is our own, for the exact key order and comment.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "store/config_document.h"
#include "store/field_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "runtime/codepage.h"
#include "runtime/version.h"
#include "runtime/file_io.h"
#include "runtime/paths.h"
#include "runtime/nodelist.h"
#include "runtime/strings.h"
#include "store/config_file.h"

namespace ruvo::store {

namespace {

// Each byte of code page 437 as UTF-8, as the screen shows it; byte 0 (a blank on the screen) is
// U+0000, so that no two bytes give the same text.
struct Utf8Table {
    std::array<std::string, 256> Of;
    std::unordered_map<char32_t, std::uint8_t> Back;

    Utf8Table() {
        Of[0].push_back('\0');
        Back[0] = 0;
        // The control characters stand for their own bytes too: a tab typed in a document is
        // byte 9, whose glyph the screen shows.
        for (char32_t c = 1; c < 0x20; ++c) Back[c] = static_cast<std::uint8_t>(c);
        Back[0x7F] = 0x7F;
        for (int b = 1; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            Of[static_cast<std::size_t>(b)] = runtime::Cp437ToUtf8(std::string_view(&byte, 1));
            Back[runtime::Cp437ToUnicode(static_cast<std::uint8_t>(b))] = static_cast<std::uint8_t>(b);
        }
    }
};

const Utf8Table& Table() {
    static const Utf8Table table;
    return table;
}

// ---- The writer ----

void AppendQuoted(std::string& out, std::string_view bytes) {
    const Utf8Table& table = Table();
    out.push_back('"');
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b >= 0x20 && b < 0x7F) {
            if (ch == '"' || ch == '\\') out.push_back('\\');
            out.push_back(ch);
        } else if (b == 0) {
            out += "\\u0000";
        } else {
            out += table.Of[b];
        }
    }
    out.push_back('"');
}

void AppendFlags(std::string& out, std::uint16_t word, const FieldSpec& field) {
    out.push_back('[');
    bool first = true;
    const auto item = [&](std::string_view text) {
        if (!first) out += ", ";
        first = false;
        out.push_back('"');
        out += text;
        out.push_back('"');
    };
    std::uint16_t named = 0;
    for (const FlagSwitch& s : field.Switches) {
        named |= s.Bit;
        if (word & s.Bit) item(s.Caption);
    }
    for (unsigned bit = 1; bit <= 0x8000; bit <<= 1) {
        if (!(word & bit) || (named & bit)) continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", bit);
        item(hex);
    }
    out.push_back(']');
}

void AppendValue(std::string& out, const std::uint8_t* unit, const FieldSpec& field) {
    switch (field.Kind) {
    case FieldKind::Text: AppendQuoted(out, TextOf(unit, field)); break;
    case FieldKind::Number: out += std::to_string(NumberOf(unit, field)); break;
    case FieldKind::YesNo: out += WordOf(unit, field) ? "true" : "false"; break;
    case FieldKind::Flags: AppendFlags(out, WordOf(unit, field), field); break;
    case FieldKind::Lines:
        out.push_back('[');
        for (std::size_t line = 0; line < field.Count; ++line) {
            if (line) out += ", ";
            AppendQuoted(out, TextOf(unit, field, line));
        }
        out.push_back(']');
        break;
    }
}

void AppendRecord(std::string& out, const std::uint8_t* unit, const RecordLayout& layout) {
    for (const FieldSpec& field : layout.Fields) {
        out += field.Name;
        out += " = ";
        AppendValue(out, unit, field);
        out.push_back('\n');
    }
}

const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// ---- The reader ----

struct Fault {
    std::size_t Line;
    std::string Text;
};

struct Reader {
    std::vector<Fault> Faults;

    void Say(const toml::source_region& where, std::string text) { Faults.push_back({where.begin.line, std::move(text)}); }

    static std::string Shown(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

    // One text of a field, converted and measured.
    bool Text(const toml::node& node, const FieldSpec& field, const std::string& key, std::string& bytes) {
        const toml::value<std::string>* value = node.as_string();
        if (!value) {
            Say(node.source(), key + ": a text in quotes was expected");
            return false;
        }
        char32_t missing = 0;
        std::string_view shown;
        if (!DocumentToCp437(value->get(), bytes, missing, &shown)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
            Say(node.source(), key + ": " + code + " (" + std::string(shown) + ") is not a character of code page 437");
            return false;
        }
        if (bytes.size() > field.Capacity) {
            Say(node.source(), key + ": " + std::to_string(bytes.size()) + " characters, longer than the " +
                                   std::to_string(field.Capacity) + " of the field");
            return false;
        }
        if (const std::string why = RefusedText(field, bytes); !why.empty()) {
            Say(node.source(), key + ": " + why);
            return false;
        }
        return true;
    }

    bool Flag(const toml::node& node, const FieldSpec& field, const std::string& key, std::uint16_t& word) {
        const toml::value<std::string>* value = node.as_string();
        if (!value) {
            Say(node.source(), key + ": a flag caption in quotes was expected");
            return false;
        }
        const std::string& text = value->get();
        for (const FlagSwitch& s : field.Switches) {
            if (s.Caption == text) {
                word |= s.Bit;
                return true;
            }
        }
        // A bit that has no caption, as the writer gives it: "0x" and four hexadecimal digits.
        if (text.size() == 6 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            unsigned bit = 0;
            bool digits = true;
            for (std::size_t i = 2; i < 6; ++i) {
                const char c = text[i];
                const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (d < 0) digits = false;
                bit = bit * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
            }
            if (digits && bit != 0 && (bit & (bit - 1)) == 0) {
                word = static_cast<std::uint16_t>(word | bit);
                return true;
            }
        }
        std::string known;
        for (const FlagSwitch& s : field.Switches) known += (known.empty() ? "" : ", ") + Shown(s.Caption);
        Say(node.source(), key + ": " + Shown(text) + " is not a flag of this field (" + known +
                               ", or one bit such as \"0x0400\")");
        return false;
    }

    // A number, by its field's rule.
    void Number(const toml::node& node, const FieldSpec& field, const std::string& key, std::uint8_t* unit) {
        const toml::value<std::int64_t>* value = node.as_integer();
        if (!value) {
            Say(node.source(), key + ": a whole number was expected");
            return;
        }
        const std::int64_t n = value->get();
        const long fits = static_cast<long>(std::clamp<std::int64_t>(n, -(1LL << 40), 1LL << 40));
        if (const std::string why = RefusedNumber(field, fits); !why.empty()) {
            Say(node.source(), key + ": " + (fits == n ? why : std::to_string(n) + " is outside " + NumberRange(field)));
            return;
        }
        SetWord(unit, field, WordFor(fits));
    }

    // The texts of a field of several, each as Text takes one.
    void Lines(const toml::node& node, const FieldSpec& field, const std::string& key, std::uint8_t* unit) {
        const toml::array* array = node.as_array();
        if (!array) {
            Say(node.source(), key + ": a list of texts in [ ] was expected");
            return;
        }
        if (array->size() > field.Count) {
            Say(node.source(), key + ": " + std::to_string(array->size()) + " texts, more than the " +
                                   std::to_string(field.Count) + " of the field");
            return;
        }
        std::size_t line = 0;
        for (const toml::node& item : *array) {
            std::string bytes;
            if (Text(item, field, key, bytes)) SetText(unit, field, line, bytes);
            ++line;
        }
        return;
    }

    void Field(const toml::node& node, const FieldSpec& field, const std::string& key, std::uint8_t* unit) {
        switch (field.Kind) {
        case FieldKind::Text: {
            std::string bytes;
            if (Text(node, field, key, bytes)) SetText(unit, field, 0, bytes);
            return;
        }
        case FieldKind::Number: Number(node, field, key, unit); return;
        case FieldKind::YesNo: {
            const toml::value<bool>* value = node.as_boolean();
            if (!value) {
                Say(node.source(), key + ": true or false was expected");
                return;
            }
            SetWord(unit, field, value->get());
            return;
        }
        case FieldKind::Flags: {
            const toml::array* array = node.as_array();
            if (!array) {
                Say(node.source(), key + ": a list of flag captions in [ ] was expected");
                return;
            }
            std::uint16_t word = 0;
            bool ok = true;
            for (const toml::node& item : *array) ok = Flag(item, field, key, word) && ok;
            if (ok) SetWord(unit, field, word);
            return;
        }
        case FieldKind::Lines: Lines(node, field, key, unit); return;
        }
    }

    // The keys of one table into unit (all zero before); given notes the fields named.
    void Table(const toml::table& table, const RecordLayout& layout, std::uint8_t* unit, std::vector<bool>* given) {
        for (auto&& [key, node] : table) {
            const std::string name = std::string(layout.TableName) + "." + std::string(key.str());
            std::size_t i = 0;
            while (i < layout.Fields.size() && layout.Fields[i].Name != key.str()) ++i;
            if (i == layout.Fields.size()) {
                Say(key.source(), name + ": no such field in " + std::string(layout.FileName));
                continue;
            }
            if (given) (*given)[i] = true;
            Field(node, layout.Fields[i], name, unit);
        }
    }
};

const RecordLayout* ListNamed(std::string_view name, std::size_t& index) {
    for (index = 0; index < ListCount; ++index)
        if (ListLayouts[index]->TableName == name) return ListLayouts[index];
    return nullptr;
}

}  // namespace

std::string Cp437ToDocument(std::string_view bytes) {
    std::string out;
    AppendQuoted(out, bytes);
    return out.substr(1, out.size() - 2);
}

bool DocumentToCp437(std::string_view utf8, std::string& bytes, char32_t& missing, std::string_view* missingText) {
    const Utf8Table& table = Table();
    bytes.clear();
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        if (b >= 0x20 && b < 0x7F) {  // the common case: ASCII stands for itself
            bytes.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c = b;
        std::size_t n = 1;
        if (b >= 0xF0) c = b & 0x07, n = 4;
        else if (b >= 0xE0) c = b & 0x0F, n = 3;
        else if (b >= 0xC0) c = b & 0x1F, n = 2;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        const auto found = table.Back.find(c);
        if (found == table.Back.end()) {
            missing = c;
            if (missingText) *missingText = utf8.substr(i, n);
            return false;
        }
        i += n;
        bytes.push_back(static_cast<char>(found->second));
    }
    return true;
}

std::string DocumentHeading() {
    return "# ruvocfg " + std::string(runtime::Version) + ": the configuration of Ruvo; ruvocfg --apply reads it back\n";
}

std::string WriteConfigDocument(const ConfigBytes& files) {
    std::string out = DocumentHeading();
    std::size_t size = 8192;
    for (const std::string& list : files.Lists) size += list.size() / 8;
    out.reserve(size);
    // An empty list can only be said before the first table.
    for (std::size_t i = 0; i < ListCount; ++i)
        if (files.Lists[i].empty()) out += std::string(ListLayouts[i]->TableName) + " = []\n";
    if (files.Settings) {
        out += "\n[settings]\n";
        AppendRecord(out, Bytes(*files.Settings), SettingsLayout);
    }
    for (std::size_t i = 0; i < ListCount; ++i) {
        const RecordLayout& layout = *ListLayouts[i];
        const std::string& list = files.Lists[i];
        for (std::size_t at = 0; at + layout.UnitSize <= list.size(); at += layout.UnitSize) {
            out += "\n[[";
            out += layout.TableName;
            out += "]]\n";
            AppendRecord(out, Bytes(list) + at, layout);
        }
    }
    return out;
}

namespace {

// What one parse of a document, or of a piece of one, gives.
struct PieceResult {
    std::size_t FirstLine = 1;  // of the piece in the document
    toml::parse_result Parsed;
    Reader Read;
    ConfigDocument Doc;
    // Where the records of each list go: into Doc (null), or at this place of the whole list.
    std::uint8_t* ListAt[ListCount] = {};
};

std::string ParseErrorOf(const toml::parse_result& parsed) {
    const toml::parse_error& error = parsed.error();
    return std::to_string(error.source().begin.line) + ": " + std::string(error.description());
}

// The array of a list that is made of [[name]] tables alone: only those go on from one piece of
// a document to the next. An inline array ("name = [...]"), even an empty one, does not.
bool IsArrayOfTableHeaders(const toml::node& node) {
    const toml::array* array = node.as_array();
    if (!array || array->empty()) return false;
    for (const toml::node& item : *array) {
        const toml::table* table = item.as_table();
        if (!table || table->is_inline()) return false;
    }
    return true;
}

void ReadRoot(PieceResult& piece) {
    const toml::table& root = piece.Parsed.table();
    Reader& reader = piece.Read;
    ConfigDocument& doc = piece.Doc;
    for (auto&& [key, node] : root) {
        const std::string_view word = key.str();
        if (word == SettingsLayout.TableName) {
            const toml::table* table = node.as_table();
            if (!table) {
                reader.Say(node.source(), "settings: a table was expected ([settings])");
                continue;
            }
            doc.Settings.emplace(SettingsLayout.UnitSize, '\0');
            doc.SettingsGiven.assign(SettingsLayout.Fields.size(), false);
            reader.Table(*table, SettingsLayout, Bytes(*doc.Settings), &doc.SettingsGiven);
            continue;
        }
        std::size_t index = 0;
        const RecordLayout* layout = ListNamed(word, index);
        if (!layout) {
            reader.Say(key.source(), std::string(word) +
                                         ": no such part of the configuration (settings, echofeed, filefeed, nodelink, protarea)");
            continue;
        }
        const toml::array* array = node.as_array();
        if (!array) {
            reader.Say(node.source(), std::string(word) + ": a list of [[" + std::string(word) + "]] tables was expected");
            continue;
        }
        std::uint8_t* units = piece.ListAt[index];
        if (!units) units = Bytes(doc.Lists[index].emplace(array->size() * layout->UnitSize, '\0'));
        for (const toml::node& item : *array) {
            if (const toml::table* table = item.as_table()) {
                reader.Table(*table, *layout, units, nullptr);
            } else {
                reader.Say(item.source(), std::string(word) + ": a table of a record was expected");
            }
            units += layout->UnitSize;
        }
    }
}

// The C library grows the heap of a thread a page at a time, each time under the lock of the
// whole address space, on which the threads that parse the pieces of a large document would
// mostly wait: a thread's heap is grown to about what its parse needs in one go first.
void GrowThreadHeap(std::size_t bytes) {
    constexpr std::size_t Block = 64 << 10;  // below the size that malloc maps on its own
    std::vector<void*> blocks;
    blocks.reserve(bytes / Block + 1);
    for (std::size_t n = 0; n < bytes; n += Block) blocks.push_back(std::malloc(Block));
    for (void* block : blocks) std::free(block);
}

void ParsePiece(std::string_view text, const std::string& name, PieceResult& piece) {
    GrowThreadHeap(text.size() * 12);  // the parsed tables take about twelve times their text
    piece.Parsed = toml::parse(text, name);
}

// Reads what the piece gives, then lets its tables go, on the same thread.
void ReadPiece(PieceResult& piece) {
    ReadRoot(piece);
    piece.Parsed = toml::parse_result{};
}

// Runs work(piece) for every piece, each on a thread of its own; a piece whose thread cannot be
// started (the system's limit of threads reached) runs on this one. What a piece throws (memory
// that runs out) is thrown again here once all have ended.
template <class Work>
void OnThreads(std::vector<PieceResult>& pieces, Work work) {
    std::vector<std::exception_ptr> failures(pieces.size());
    const auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        try {
            threads.emplace_back(run, k);
        } catch (const std::system_error&) {
            run(k);
        }
    }
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

bool IsBareKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Whether the line at text[at] is "[[name]]" for a list, perhaps with blanks and a comment.
bool IsListHeaderLine(std::string_view text, std::size_t at) {
    const auto blank = [&](std::size_t i) { return i < text.size() && (text[i] == ' ' || text[i] == '\t'); };
    while (blank(at)) ++at;
    if (text.substr(at, 2) != "[[") return false;
    at += 2;
    while (blank(at)) ++at;
    const std::size_t start = at;
    while (at < text.size() && IsBareKeyChar(text[at])) ++at;
    std::size_t index = 0;
    if (!ListNamed(text.substr(start, at - start), index)) return false;
    while (blank(at)) ++at;
    if (text.substr(at, 2) != "]]") return false;
    at += 2;
    while (blank(at)) ++at;
    return at == text.size() || text[at] == '\n' || text[at] == '#' || text.substr(at, 2) == "\r\n";
}

// A large document is read in pieces side by side, each cut before a line that begins a table
// of a list. A cut can only fall inside a value that goes on over several lines (a multi-line
// string or array): the piece before it then does not parse, and the whole is parsed instead.
// The pieces make the same document as the whole only when no key of the top level is in two
// of them but the lists made of [[name]] tables, which the pieces go on: otherwise too the whole
// is parsed, and says what is wrong. False then.
// Where a document may be cut into up to 8 pieces for the threads: only before a "[[" list
// header line, each cut with the number of the line it starts at.
std::vector<std::pair<std::size_t, std::size_t>> PieceCuts(std::string_view text, std::size_t pieceSize) {
    const std::size_t wanted = std::min<std::size_t>({text.size() / pieceSize, 8, std::max(2u, std::thread::hardware_concurrency())});
    std::vector<std::pair<std::size_t, std::size_t>> cuts{{0, 1}};  // offset, line
    std::size_t line = 1, counted = 0;
    for (std::size_t k = 1; k < wanted; ++k) {
        std::size_t at = std::max(cuts.back().first + 1, text.size() / wanted * k);
        for (;;) {
            at = text.find("\n[[", at);
            if (at == std::string_view::npos || IsListHeaderLine(text, at + 1)) break;
            ++at;
        }
        if (at == std::string_view::npos) break;
        line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                    text.begin() + static_cast<std::ptrdiff_t>(at + 1), '\n'));
        counted = at + 1;
        cuts.emplace_back(at + 1, line);
    }
    return cuts;
}

// Whether the parsed pieces make up the document (a key given in two pieces must be a list of
// tables in both), with the records each list has in all of them.
bool PiecesAreWhole(std::vector<PieceResult>& pieces, std::size_t (&records)[ListCount]) {
    std::vector<std::string_view> seen;
    for (PieceResult& piece : pieces) {
        if (!piece.Parsed) return false;
        for (auto&& [key, node] : piece.Parsed.table()) {
            const bool again = std::find(seen.begin(), seen.end(), key.str()) != seen.end();
            std::size_t index = 0;
            const bool tables = ListNamed(key.str(), index) && IsArrayOfTableHeaders(node);
            if (!tables || again) {
                // Given twice, once not as tables: the pieces are not the whole.
                for (const PieceResult& other : pieces) {
                    if (&other == &piece || !other.Parsed) continue;
                    const toml::node* there = other.Parsed.table().get(key.str());
                    if (there && !(tables && IsArrayOfTableHeaders(*there))) return false;
                }
            }
            if (!again) seen.push_back(key.str());
            if (tables) records[index] += node.as_array()->size();
        }
    }
    return true;
}

// Every list given as tables in one piece of memory, the first piece's, each piece's records at
// their place in it.
void PlaceListRecords(std::vector<PieceResult>& pieces, const std::size_t (&records)[ListCount]) {
    for (std::size_t i = 0; i < ListCount; ++i) {
        if (records[i] == 0) continue;
        std::string* whole = nullptr;
        std::size_t at = 0;
        for (PieceResult& piece : pieces) {
            const toml::node* node = piece.Parsed.table().get(ListLayouts[i]->TableName);
            if (!node || !IsArrayOfTableHeaders(*node)) continue;
            if (!whole) {
                whole = &piece.Doc.Lists[i].emplace();
                SizeLargeBuffer(*whole, records[i] * ListLayouts[i]->UnitSize);
            }
            piece.ListAt[i] = Bytes(*whole) + at;
            at += node->as_array()->size() * ListLayouts[i]->UnitSize;
        }
    }
}

bool ReadInPieces(std::string_view text, const std::string& name, std::size_t pieceSize, std::vector<PieceResult>& pieces) {
    const std::vector<std::pair<std::size_t, std::size_t>> cuts = PieceCuts(text, pieceSize);
    if (cuts.size() < 2) return false;
    pieces.resize(cuts.size());
    OnThreads(pieces, [&](std::size_t k) {
        const std::size_t end = k + 1 < cuts.size() ? cuts[k + 1].first : text.size();
        pieces[k].FirstLine = cuts[k].second;
        ParsePiece(text.substr(cuts[k].first, end - cuts[k].first), name, pieces[k]);
    });
    std::size_t records[ListCount] = {};
    if (!PiecesAreWhole(pieces, records)) return false;
    PlaceListRecords(pieces, records);
    OnThreads(pieces, [&](std::size_t k) { ReadPiece(pieces[k]); });
    // Only the first piece of a list keeps it.
    for (std::size_t i = 0; i < ListCount; ++i) {
        bool first = true;
        for (PieceResult& piece : pieces) {
            if (!piece.ListAt[i]) continue;
            if (!first) piece.Doc.Lists[i].reset();
            first = false;
        }
    }
    return true;
}

// toml++ 3.3 asks of some characters whether they are blanks from a table that has no answer
// for them (U+00A1 to U+0499 among them: most accented letters), and what it then does is not
// defined. It asks only outside quotes, where no such character may stand anyway, and in a
// multi-line "..." string right after a backslash. Such a character there is said as a fault
// here, and the document is not given to toml++ at all.
// U+0085, U+2028 and U+2029 it takes for line ends in some places and then fails one of its own
// assertions (in an optimised build: undefined behaviour), after "[" or "," among them.
bool ParserHasNoAnswer(char32_t c) {
    if (c == 0x85 || c == 0x2028 || c == 0x2029) return true;
    if (c < 0xA1 || c > 0xFEFE || c == 0x3000) return false;
    const std::size_t part = (c - 0xA0) / 0x3FA;
    return part == 0 || part == 11 || part == 63;
}

// The first such character, with its line; false when there is none.
// The scan of FindUnparsable between two characters: where in the document it stands, and, in a
// multi-line "..." string, whether right after a backslash or among the blanks of an escaped
// line end after it (the next character is asked about).
struct TomlScan {
    enum class In { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Normal;
    bool afterBackslash = false, skipping = false;

    // A character below 0x80 at i (not a line end); i is left on the last one it takes.
    void Ascii(std::string_view text, std::size_t& i) {
        const char c = text[i];
        switch (in) {
        case In::Normal:
            if (c == '#') in = In::Comment;
            else if (c == '"') in = text.substr(i, 3) == "\"\"\"" ? (i += 2, In::MultiBasic) : In::Basic;
            else if (c == '\'') in = text.substr(i, 3) == "\'\'\'" ? (i += 2, In::MultiLiteral) : In::Literal;
            break;
        case In::Comment: break;
        case In::Basic:
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
            else if (c == '"') in = In::Normal;
            break;
        case In::Literal:
            if (c == '\'') in = In::Normal;
            break;
        case In::MultiBasic:
            if (afterBackslash) {
                if (c == ' ' || c == '\t' || c == '\r') {
                    skipping = true;
                    break;
                }
                afterBackslash = false;
                if (!skipping) break;  // the escaped character itself
                skipping = false;      // the first after an escaped line end: as any other
            }
            if (c == '\\') {
                afterBackslash = true;
                break;
            }
            [[fallthrough]];
        case In::MultiLiteral: MultiQuote(text, i, in == In::MultiBasic ? '"' : '\''); break;
        }
    }

private:
    // A quote in a multi-line string: three or more end it (up to two may stand before the
    // closing three).
    void MultiQuote(std::string_view text, std::size_t& i, char quote) {
        if (text[i] != quote) return;
        std::size_t run = 0;
        while (i + run < text.size() && text[i + run] == quote) ++run;
        if (run >= 3) in = In::Normal;
        i += run - 1;
    }
};

// The character of the UTF-8 sequence at i, and how many bytes it takes.
char32_t Utf8At(std::string_view text, std::size_t i, std::size_t& n) {
    const auto byte = static_cast<unsigned char>(text[i]);
    n = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t code = byte & (n == 4 ? 0x07 : n == 3 ? 0x0F : 0x1F);
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return code;
}

bool FindUnparsable(std::string_view text, std::size_t& line, char32_t& found, std::string_view& shown, bool& quoted) {
    using In = TomlScan::In;
    TomlScan scan;
    line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            if (scan.in == In::Comment || scan.in == In::Basic || scan.in == In::Literal) scan.in = In::Normal;
            scan.skipping = scan.skipping || scan.afterBackslash;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            scan.Ascii(text, i);
            continue;
        }
        const bool asked = scan.in == In::Normal || (scan.in == In::MultiBasic && scan.afterBackslash);
        scan.afterBackslash = scan.skipping = false;
        std::size_t n = 0;
        const char32_t code = Utf8At(text, i, n);
        if (asked && ParserHasNoAnswer(code)) {
            quoted = scan.in != In::Normal;
            found = code;
            shown = text.substr(i, n);
            return true;
        }
        i += n - 1;
    }
    return false;
}

}  // namespace

bool ReadConfigDocument(std::string_view text, std::string_view fileName, ConfigDocument& doc,
                        std::vector<std::string>& errors, std::size_t pieceSize) {
    doc = ConfigDocument{};
    const std::string name(fileName);
    std::size_t line = 0;
    char32_t found = 0;
    std::string_view shown;
    bool quoted = false;
    if (FindUnparsable(text, line, found, shown, quoted)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(found));
        errors.push_back(name + ":" + std::to_string(line) + ": " + code + " (" + std::string(shown) + ") " +
                         (quoted ? "cannot follow a backslash, nor the line end it escapes"
                                 : "can stand only inside quotes or a comment"));
        return false;
    }
    std::vector<PieceResult> pieces;
    if (text.size() < 2 * pieceSize || !ReadInPieces(text, name, pieceSize, pieces)) {
        pieces.clear();
        pieces.resize(1);
        pieces[0].Parsed = toml::parse(text, name);
        if (!pieces[0].Parsed) {
            errors.push_back(name + ":" + ParseErrorOf(pieces[0].Parsed));
            return false;
        }
        ReadPiece(pieces[0]);
    }
    std::vector<Fault> faults;
    for (PieceResult& piece : pieces) {
        for (Fault& fault : piece.Read.Faults) faults.push_back({fault.Line + piece.FirstLine - 1, std::move(fault.Text)});
        if (piece.Doc.Settings) {
            doc.Settings = std::move(piece.Doc.Settings);
            doc.SettingsGiven = std::move(piece.Doc.SettingsGiven);
        }
        for (std::size_t i = 0; i < ListCount; ++i)
            if (piece.Doc.Lists[i]) doc.Lists[i] = std::move(piece.Doc.Lists[i]);
    }
    if (faults.empty()) return true;
    std::stable_sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) { return a.Line < b.Line; });
    for (const Fault& fault : faults) errors.push_back(name + ":" + std::to_string(fault.Line) + ": " + fault.Text);
    doc = ConfigDocument{};
    return false;
}

namespace {

// The new list: the document's records, each starting from the bytes of the old record with the
// same key that is not taken yet, if there is one. old becomes the new list; true when it differs.
bool MergeList(std::string& old, std::string fresh, const RecordLayout& layout) {
    const std::size_t size = layout.UnitSize;
    const FieldSpec& key = layout.Fields[static_cast<std::size_t>(layout.KeyField)];
    const std::size_t oldCount = old.size() / size, freshCount = fresh.size() / size;
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    // The old records of each key, first to last: the first index, then next[] along the chain.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(oldCount);
    std::vector<std::size_t> next(oldCount, None);
    for (std::size_t i = oldCount; i-- > 0;) {
        const std::string_view k = TextOf(Bytes(old) + i * size, key);
        auto [at, made] = first.try_emplace(k, i);
        if (!made) {
            next[i] = at->second;
            at->second = i;
        }
    }
    std::vector<std::size_t> match(freshCount, None);
    bool inPlace = freshCount <= oldCount;  // every record has its old one at its own place
    for (std::size_t j = 0; j < freshCount; ++j) {
        const auto found = first.find(TextOf(Bytes(fresh) + j * size, key));
        if (found != first.end() && found->second != None) {
            match[j] = found->second;
            found->second = next[match[j]];
        }
        inPlace = inPlace && match[j] == j;
    }
    if (inPlace) {
        // Mostly a list comes back in its order with a few values changed: the old bytes are
        // changed where they stand.
        bool changed = freshCount != oldCount;
        old.resize(fresh.size());
        for (std::size_t j = 0; j < freshCount; ++j)
            for (const FieldSpec& field : layout.Fields)
                changed = CopyValue(Bytes(old) + j * size, Bytes(fresh) + j * size, field) || changed;
        return changed;
    }
    // Otherwise the document's records are the list, each that has an old one made of its bytes.
    std::string record;
    for (std::size_t j = 0; j < freshCount; ++j) {
        if (match[j] == None) continue;
        std::uint8_t* unit = Bytes(fresh) + j * size;
        record.assign(old, match[j] * size, size);
        for (const FieldSpec& field : layout.Fields) CopyValue(Bytes(record), unit, field);
        std::memcpy(unit, record.data(), size);
    }
    old = std::move(fresh);
    return true;
}

}  // namespace

void SizeLargeBuffer(std::string& bytes, std::size_t size) {
    // A list of 50,000 nodelinks is 220 MB: in pages of 4 KB the first touch of each page costs
    // more than all the rest of the work with it. Large pages where the system has them.
    constexpr std::size_t Large = 2 << 20;
    bytes.reserve(size);
    if (size >= 4 * Large) {
        const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
        const std::uintptr_t from = (start + Large - 1) & ~(Large - 1), to = (start + size) & ~(Large - 1);
        if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    bytes.resize(size);
}

bool ReadUpTo(int fd, std::string& bytes, std::size_t size) {
    bytes.resize(size);
    const ssize_t got = runtime::ReadFull(fd, bytes.data(), size);
    if (got < 0) return false;
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

bool ReadWhole(int fd, std::string& bytes) {
    // Read in one go into memory of the size the file has; whatever it may have grown by since
    // comes after.
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        SizeLargeBuffer(bytes, static_cast<std::size_t>(st.st_size));
        const ssize_t got = runtime::ReadFull(fd, bytes.data(), bytes.size());
        if (got < 0) return false;
        bytes.resize(static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < static_cast<std::size_t>(st.st_size)) return true;
    }
    return runtime::ReadToEnd(fd, bytes);
}

FileRead ReadConfigFile(const std::string& configDir, std::size_t which, ConfigBytes& into) {
    const RecordLayout& layout = which == 0 ? SettingsLayout : *ListLayouts[which - 1];
    const std::string path = ConfigPath(configDir, layout.FileName);
    FileRead file;
    file.Which = which;
    file.Name = runtime::BaseNameOf(path);
    if (which == 0) into.Settings.reset(); else into.Lists[which - 1].clear();
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        file.Error = errno;
        file.State = ConfigFileExists(configDir, layout.FileName) ? FileState::Unreadable : FileState::Missing;
        return file;
    }
    std::string bytes;
    // RUVO.DAT is its first 6428 bytes: a longer file (a sparse one of gigabytes) is not read on.
    const bool read = which == 0 ? ReadUpTo(fd.Value, bytes, layout.UnitSize) : ReadWhole(fd.Value, bytes);
    if (!read) {
        file.Error = errno;
        file.State = FileState::Unreadable;
        return file;
    }
    file.Size = bytes.size();
    struct stat st;
    if (which == 0 && ::fstat(fd.Value, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > file.Size)
        file.Size = static_cast<std::uint64_t>(st.st_size);
    if (which == 0) {
        if (bytes.size() < layout.UnitSize) {
            file.State = FileState::Damaged;
            return file;
        }
        bytes.resize(layout.UnitSize);  // bytes beyond the record are not part of it
        into.Settings = std::move(bytes);
    } else {
        if (bytes.size() % layout.UnitSize != 0) {
            file.State = FileState::Damaged;
            return file;
        }
        into.Lists[which - 1] = std::move(bytes);
    }
    file.State = FileState::Ok;
    return file;
}

FileRead ReadConfigFileInParts(const std::string& configDir, std::size_t which,
                               const std::function<void(std::string_view)>& take) {
    const RecordLayout& layout = *ListLayouts[which - 1];
    const std::string path = ConfigPath(configDir, layout.FileName);
    FileRead file;
    file.Which = which;
    file.Name = runtime::BaseNameOf(path);
    runtime::UniqueFd fd(runtime::OpenRegularForReading(path.c_str()));
    if (!fd.Open()) {
        file.Error = errno;
        file.State = ConfigFileExists(configDir, layout.FileName) ? FileState::Unreadable : FileState::Missing;
        return file;
    }
    constexpr std::size_t Part = 4 << 20;
    std::string buffer(std::max<std::size_t>(1, Part / layout.UnitSize) * layout.UnitSize, '\0');
    for (;;) {
        const ssize_t n = runtime::ReadFull(fd.Value, buffer.data(), buffer.size());
        if (n < 0) {
            file.Error = errno;
            file.State = FileState::Unreadable;
            return file;
        }
        file.Size += static_cast<std::uint64_t>(n);
        const std::size_t whole = static_cast<std::size_t>(n) / layout.UnitSize * layout.UnitSize;
        if (whole > 0) take(std::string_view(buffer.data(), whole));
        if (whole != static_cast<std::size_t>(n)) {
            file.State = FileState::Damaged;  // its length is not a whole number of units
            return file;
        }
        if (static_cast<std::size_t>(n) < buffer.size()) break;
    }
    file.State = FileState::Ok;
    return file;
}

std::string FileFault(const FileRead& file) {
    switch (file.State) {
    case FileState::Damaged:
        if (file.Which == 0)
            return file.Name + ": shorter than its " + std::to_string(SettingsLayout.UnitSize) + " bytes (" +
                   std::to_string(file.Size) + ")";
        return file.Name + ": its length (" + std::to_string(file.Size) + " bytes) is not a whole number of records";
    case FileState::Unreadable: return file.Name + ": cannot be read: " + std::strerror(file.Error);
    default: return {};
    }
}

MergedConfig MergeDocument(ConfigBytes old, ConfigDocument doc, const std::string& configDir, bool settingsMissing) {
    MergedConfig merged;
    merged.Files = std::move(old);
    // A missing RUVO.DAT starts from the defaults, whether the document gives settings or not,
    // and holds nothing behind its texts but zeros.
    std::optional<std::string>& settings = merged.Files.Settings;
    const bool fresh = !settings && (doc.Settings || settingsMissing);
    if (fresh) {
        GlobalConfig defaults;
        ApplyDefaults(defaults, configDir);
        settings.emplace(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        merged.Changed[0] = true;
    }
    if (doc.Settings)
        for (std::size_t i = 0; i < SettingsLayout.Fields.size(); ++i)
            if (doc.SettingsGiven[i] && CopyValue(Bytes(*settings), Bytes(*doc.Settings), SettingsLayout.Fields[i]))
                merged.Changed[0] = true;
    if (fresh) ClearBehindTexts(Bytes(*settings), SettingsLayout);
    for (std::size_t i = 0; i < ListCount; ++i) {
        if (!doc.Lists[i]) continue;
        merged.Changed[1 + i] = MergeList(merged.Files.Lists[i], std::move(*doc.Lists[i]), *ListLayouts[i]);
        doc.Lists[i].reset();
    }
    return merged;
}

}  // namespace ruvo::store
