// toml++ reads the documents (built in, as a header-only library, without exceptions: a parse
// gives its result or its error). The writer is our own, for the exact key order and comment.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "store/config_document.h"
#include "store/document_guard.h"
#include "store/document_parts.h"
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

using document::Bytes;

namespace {

// ---- The reader ----

struct Fault {
    std::size_t Line;
    std::string Text;
};

struct Reader {
    std::vector<Fault> Faults;
    std::uint32_t LineBase = 0;  // the lines of the document before the piece read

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
            if (Text(item, field, key + " line " + std::to_string(line + 1), bytes)) SetText(unit, field, line, bytes);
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

    // The keys of one table into unit (all zero before); given notes the fields named, lines
    // (a block of DocumentLines) the lines of the table and of its keys.
    void Table(const toml::table& table, const RecordLayout& layout, std::uint8_t* unit, std::vector<bool>* given,
               std::uint32_t* lines) {
        if (&layout != &SettingsLayout) lines[0] = LineBase + table.source().begin.line;
        for (auto&& [key, node] : table) {
            const std::string name = std::string(layout.TableName) + "." + std::string(key.str());
            std::size_t i = 0;
            while (i < layout.Fields.size() && layout.Fields[i].Name != key.str()) ++i;
            if (i == layout.Fields.size()) {
                Say(key.source(), name + ": no such field in " + std::string(layout.FileName));
                continue;
            }
            if (given) (*given)[i] = true;
            lines[1 + i] = LineBase + key.source().begin.line;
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

namespace {

// What one parse of a document, or of a piece of one, gives.
struct PieceResult {
    std::size_t FirstLine = 1;  // of the piece in the document
    toml::parse_result Parsed;
    Reader Read;
    ConfigDocument Doc;
    // Where the records of each list go: into Doc (null), or at this place of the whole list,
    // and their lines.
    std::uint8_t* ListAt[ListCount] = {};
    std::uint32_t* LinesAt[ListCount] = {};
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
    reader.LineBase = static_cast<std::uint32_t>(piece.FirstLine - 1);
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
            doc.Lines.Settings.assign(1 + SettingsLayout.Fields.size(), 0);
            reader.Table(*table, SettingsLayout, Bytes(*doc.Settings), &doc.SettingsGiven, doc.Lines.Settings.data());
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
        const std::size_t block = 1 + layout->Fields.size();
        std::uint8_t* units = piece.ListAt[index];
        std::uint32_t* lines = piece.LinesAt[index];
        if (!units) {
            units = Bytes(doc.Lists[index].emplace(array->size() * layout->UnitSize, '\0'));
            doc.Lines.Lists[index].assign(array->size() * block, 0);
            lines = doc.Lines.Lists[index].data();
        }
        for (const toml::node& item : *array) {
            if (const toml::table* table = item.as_table()) {
                reader.Table(*table, *layout, units, nullptr, lines);
            } else {
                reader.Say(item.source(), std::string(word) + ": a table of a record was expected");
            }
            units += layout->UnitSize;
            lines += block;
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
        std::vector<std::uint32_t>* lines = nullptr;
        const std::size_t block = 1 + ListLayouts[i]->Fields.size();
        std::size_t at = 0;
        for (PieceResult& piece : pieces) {
            const toml::node* node = piece.Parsed.table().get(ListLayouts[i]->TableName);
            if (!node || !IsArrayOfTableHeaders(*node)) continue;
            if (!whole) {
                whole = &piece.Doc.Lists[i].emplace();
                SizeLargeBuffer(*whole, records[i] * ListLayouts[i]->UnitSize);
                lines = &piece.Doc.Lines.Lists[i];
                lines->assign(records[i] * block, 0);
            }
            piece.ListAt[i] = Bytes(*whole) + at * ListLayouts[i]->UnitSize;
            piece.LinesAt[i] = lines->data() + at * block;
            at += node->as_array()->size();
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
            doc.Lines.Settings = std::move(piece.Doc.Lines.Settings);
        }
        for (std::size_t i = 0; i < ListCount; ++i)
            if (piece.Doc.Lists[i]) {
                doc.Lists[i] = std::move(piece.Doc.Lists[i]);
                doc.Lines.Lists[i] = std::move(piece.Doc.Lines.Lists[i]);
            }
    }
    if (faults.empty()) return true;
    std::stable_sort(faults.begin(), faults.end(), [](const Fault& a, const Fault& b) { return a.Line < b.Line; });
    for (const Fault& fault : faults) errors.push_back(name + ":" + std::to_string(fault.Line) + ": " + fault.Text);
    doc = ConfigDocument{};
    return false;
}


}  // namespace ruvo::store
