/*
 * Pins the text form of the configuration: written from the bytes of the records, read back, and
 * merged into existing files. WriteConfigDocument makes the text, ReadConfigDocument turns it into
 * a ConfigDocument or into errors with line numbers, and MergeDocument lays that document over the
 * old bytes and tells which files changed. Lists are numbered from 0 in Lists, but Changed keeps
 * its entry 0 for RUVO.DAT, so list 2 is Changed[3]. Two tests check the field tables themselves
 * for gaps, overlaps and order. Others compare reading in small pieces with reading whole, which
 * must agree in values, errors and lines.
 */
#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <random>

#include "store/config_document.h"
#include "store/record_fields.h"

namespace ruvo::store {
namespace {

std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Returns a reference into the layout's own table, from which a test can also work out the index
// of the field. An unknown name throws, so a misspelt one fails the test.
const FieldSpec& FieldNamed(const RecordLayout& layout, std::string_view name) {
    for (const FieldSpec& f : layout.Fields)
        if (f.Name == name) return f;
    throw std::runtime_error("no field " + std::string(name));
}

// The one line a field gets in the document of a record of these bytes.
std::string ExportedLine(const RecordLayout& layout, const std::string& unit, std::string_view name) {
    ConfigBytes files;
    if (&layout == &SettingsLayout) files.Settings = unit;
    // The layout is recognised by its address, so callers must pass one of the global layouts; a
    // copy would match none and give "(none)".
    for (std::size_t i = 0; i < ListCount; ++i)
        if (ListLayouts[i] == &layout) files.Lists[i] = unit;
    const std::string doc = WriteConfigDocument(files);
    // The line end in front makes the name match only at the start of a line; without it "Name = "
    // would also be found inside "SysopName = ".
    const std::string start = "\n" + std::string(name) + " = ";
    const std::size_t at = doc.find(start);
    if (at == std::string::npos) return "(none)";
    // The find is the line end before the key, so the text starts one further on. With line ends
    // at 10 and 25 it takes 25 - 10 - 1 = 14 characters, which leaves both line ends out.
    return doc.substr(at + 1, doc.find('\n', at + 1) - at - 1);
}

// The unit one line of a table gives (over zeros), or the errors.
std::string Applied(const RecordLayout& layout, const std::string& line, std::vector<std::string>& errors) {
    const bool list = &layout != &SettingsLayout;
    // The settings are one table, written in single brackets, while a record of a list needs
    // double ones: "[[nodelink]]".
    const std::string text = (list ? "[[" : "[") + std::string(layout.TableName) + (list ? "]]\n" : "]\n") + line + "\n";
    ConfigDocument doc;
    // On a fault the result is an empty string, shorter than any record, so callers must look at
    // the errors before they read from it.
    if (!ReadConfigDocument(text, "doc.toml", doc, errors)) return {};
    if (!list) return *doc.Settings;
    for (std::size_t i = 0; i < ListCount; ++i)
        if (ListLayouts[i] == &layout) return *doc.Lists[i];
    return {};
}

// Gives each byte of a record to the field that covers it, then compares the bytes left over with
// the ranges listed here. A field added over reserved bytes must therefore shorten or split its
// range in this table too.
TEST(FieldTables, CoverEveryByteButTheReservedAndLinkRanges) {
    struct Case {
        const RecordLayout* Layout;
        std::vector<std::pair<std::size_t, std::size_t>> Uncovered;  // first, last
    };
    const Case cases[] = {
        {&SettingsLayout, {{1349, 1598}, {1640, 1889}, {2052, 2082}, {3001, 6427}}},
        {&EchoFeedLayout, {{466, 4487}}},
        {&FileFeedLayout, {{303, 303}, {428, 4449}}},
        {&NodelinkLayout, {{142, 4249}}},  // the aka link, the reserved bytes, the list links
        {&ProtectedAreaLayout, {{91, 4194}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Layout->TableName));
        // For each byte, the index of the field that owns it, or -1 for none.
        std::vector<int> owner(c.Layout->UnitSize, -1);
        for (std::size_t i = 0; i < c.Layout->Fields.size(); ++i) {
            const FieldSpec& f = c.Layout->Fields[i];
            // Each line of a text takes its capacity and a length byte: Akas has 10 lines of 20
            // characters, so (20 + 1) * 10 = 210 bytes. Yes or no takes one byte, and the other
            // kinds are words of two.
            const std::size_t size = f.Kind == FieldKind::Text || f.Kind == FieldKind::Lines ? (f.Capacity + 1u) * f.Count
                                     : f.Kind == FieldKind::YesNo                           ? 1
                                                                                            : 2;
            if (i > 0) {
                EXPECT_GT(f.Offset, c.Layout->Fields[i - 1].Offset) << f.Name;  // in the order of the record
            }
            for (std::size_t b = f.Offset; b < f.Offset + size; ++b) {
                // This one must stop the test, because the next lines index owner with b and would
                // reach past its end.
                ASSERT_LT(b, owner.size()) << f.Name;
                EXPECT_EQ(owner[b], -1) << f.Name << " overlaps at " << b;
                owner[b] = static_cast<int>(i);
            }
        }
        std::vector<std::pair<std::size_t, std::size_t>> uncovered;
        for (std::size_t b = 0; b < owner.size(); ++b) {
            if (owner[b] != -1) continue;
            // A free byte right after the last range extends that range, any other starts a new
            // one, so the bytes 1349 to 1598 end up as one pair. At b = 0 the list is still empty,
            // and b - 1 is not evaluated.
            if (!uncovered.empty() && uncovered.back().second == b - 1) uncovered.back().second = b;
            else uncovered.push_back({b, b});
        }
        EXPECT_EQ(uncovered, c.Uncovered);
    }
}

// Every kind of field, from the bytes to its line and back to the same value.
TEST(ConfigDocument, EveryFieldTypeBothWays) {
    struct Case {
        const RecordLayout* Layout;
        const char* Field;
        std::string Stored;  // the field's bytes as the file holds them
        std::string Line;
    };
    const std::string upTo35(35, 'x');
    // Words are stored low byte first: 40 9C is 0x9C40, or 40000. An explicit length keeps zero
    // bytes that would end a literal; where it is absent, the zero fill of the record supplies
    // them. Flags are written by name first, then each bit without a name as hex: 01 01 is 0x0101,
    // which gives "Local" for 0x0100 and "0x0001" for the rest.
    const Case cases[] = {
        {&SettingsLayout, "SysopName", "\x0AJoe Sysop!", "SysopName = \"Joe Sysop!\""},
        {&SettingsLayout, "SysopName", std::string("\x23") + upTo35, "SysopName = \"" + upTo35 + "\""},
        // Code page 437 letters, the glyphs of control bytes, byte 0, and what TOML escapes.
        {&SettingsLayout, "SysopName", std::string("\x09\x82\x94\xE1\x01\x7F\0\"\\\xFF", 10),
         "SysopName = \"éöß☺⌂\\u0000\\\"\\\\\u00A0\""},
        {&SettingsLayout, "LogLevel", "\x06\x00", "LogLevel = 6"},
        {&SettingsLayout, "Pointnet", "\xFB\xFF", "Pointnet = 65531"},
        {&SettingsLayout, "Pointnet", "\xFF\x7F", "Pointnet = 32767"},
        {&SettingsLayout, "Pointnet", std::string("\x40\x9C", 2), "Pointnet = 40000"},  // unsigned
        {&SettingsLayout, "BbsAreaLevel", std::string("\xFF\xFF", 2), "BbsAreaLevel = 65535"},
        {&SettingsLayout, "LogLevel", std::string("\x06\x00", 2), "LogLevel = 6"},
        {&SettingsLayout, "NodeDimensions", std::string("\x00\x00", 2), "NodeDimensions = 0"},
        {&SettingsLayout, "CreateBackup", "\x01", "CreateBackup = true"},
        {&SettingsLayout, "CreateBackup", std::string("\0", 1), "CreateBackup = false"},
        {&SettingsLayout, "SysopAttributes", std::string("\x01\x01", 2), "SysopAttributes = [\"Local\", \"0x0001\"]"},
        {&SettingsLayout, "SysopAttributes", std::string("\x82\x03", 2), "SysopAttributes = [\"Local\", \"Kill/Sent\", \"Hold\", \"Crash\"]"},
        {&SettingsLayout, "SysopAttributes", std::string("\x00\x04", 2), "SysopAttributes = [\"0x0400\"]"},
        {&SettingsLayout, "SysopAttributes", std::string("\0\0", 2), "SysopAttributes = []"},
        {&NodelinkLayout, "ManagementFlags", std::string("\x1F\x00", 2),
         "ManagementFlags = [\"Allow to manage your areas\", \"Treat as an auto system\", \"Don't allow a free ride\", "
         "\"Allow forward requests\", \"Exclude from notify runs\"]"},
        {&NodelinkLayout, "TicFlags", std::string("\xFF\x80", 2),
         "TicFlags = [\"No TIC/FLE file\", \"FLE file\", \"Hold\", \"Crash\", \"Pre-release\", \"Accept files\", "
         "\"Ignore when sending\", \"0x0020\", \"0x8000\"]"},
        {&FileFeedLayout, "TicFlags", std::string("\xFF\x00", 2),
         "TicFlags = [\"No TIC/FLE file\", \"FLE file\", \"Hold\", \"Crash\", \"Pre-release\", \"Ignore when sending\", "
         "\"Create `passthru' areas\", \"0x0004\"]"},
        {&SettingsLayout, "IgnoreFromList", std::string("\x01" "A") + std::string(23, 'q') + std::string(25 * 8, '\0') + "\x01J" + std::string(23, '\0'),
         "IgnoreFromList = [\"A\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"J\"]"},
        {&EchoFeedLayout, "ForwardLists", std::string("\x04@A.B") + std::string(56, '\0') + std::string(61, '\0') + "\x01X" + std::string(59, '\0'),
         "ForwardLists = [\"@A.B\", \"\", \"X\"]"},
        {&NodelinkLayout, "Akas", std::string("\x07" "2:1/1.5") + std::string(13, '\0') + std::string(21 * 8, '\0') + "\x06" "3:44/1" + std::string(14, '\0'),
         "Akas = [\"2:1/1.5\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"3:44/1\"]"},
        {&ProtectedAreaLayout, "Tag", "\x05" "R24.X", "Tag = \"R24.X\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const FieldSpec& field = FieldNamed(*c.Layout, c.Field);
        std::string unit(c.Layout->UnitSize, '\0');
        // As many bytes are replaced as are put in, so the record keeps its size.
        unit.replace(field.Offset, c.Stored.size(), c.Stored);
        EXPECT_EQ(ExportedLine(*c.Layout, unit, c.Field), c.Line);
        std::vector<std::string> errors;
        const std::string back = Applied(*c.Layout, c.Line, errors);
        // Stops here on a fault, since back would then be empty and the comparison below would
        // read past it.
        ASSERT_EQ(errors, std::vector<std::string>{});
        // Compares values and not bytes. The bytes behind the length of a text, such as the 23
        // letters after "A" in IgnoreFromList, do not appear in the document and so cannot come
        // back.
        EXPECT_TRUE(SameValue(Bytes(unit), reinterpret_cast<const std::uint8_t*>(back.data()), field));
    }
}

// What a document may say beyond what the writer writes: the control characters as their own
// bytes, a number up to 65535, fewer lines than the field has, bits by their number.
TEST(ConfigDocument, TakesTheOtherFormsOfAValue) {
    struct Case {
        const RecordLayout* Layout;
        const char* Field;
        const char* Line;
        std::string Stored;
    };
    // The attributes add up to 0x0100, 0x8000 and 0x0002 for "Crash", which is 0x8102 or 02 81 in
    // the file; naming a flag twice sets it once. Literals are split after a length byte where the
    // next letter would be read as another hex digit.
    const Case cases[] = {
        {&SettingsLayout, "SysopName", "SysopName = \"a\\tb\"", "\x03" "a\tb"},
        {&SettingsLayout, "Pointnet", "Pointnet = 65535", "\xFF\xFF"},
        {&SettingsLayout, "Pointnet", "Pointnet = 32768", std::string("\x00\x80", 2)},
        {&SettingsLayout, "SysopAttributes", "SysopAttributes = [\"0x0100\", \"0x8000\", \"Crash\", \"Crash\"]", std::string("\x02\x81", 2)},
        {&NodelinkLayout, "Akas", "Akas = [\"2:1/1\"]", std::string("\x05" "2:1/1", 6)},
        {&NodelinkLayout, "Address", "Address = \"\"", std::string("\0", 1)},
        {&NodelinkLayout, "Address", "Address = \"2:2448/5.1@fidonet\"", "\x12" "2:2448/5.1@fidonet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const FieldSpec& field = FieldNamed(*c.Layout, c.Field);
        std::vector<std::string> errors;
        const std::string back = Applied(*c.Layout, c.Line, errors);
        ASSERT_EQ(errors, std::vector<std::string>{});
        // Only as many bytes as Stored holds are compared, so for Akas this looks at the first of
        // its lines.
        EXPECT_EQ(back.substr(field.Offset, c.Stored.size()), c.Stored);
    }
}

// Every fault is said with its line, all of them, in the order of the lines.
TEST(ConfigDocument, StrictInputSaysEveryFaultWithItsLine) {
    // The number behind each line is the one its error must carry, so a line put in between shifts
    // the numbers of all expectations after it.
    const std::string doc =
        "# a document with a fault on almost every line\n"              // 1
        "[settings]\n"                                                 // 2
        "SysopNme = \"Joe\"\n"                                         // 3
        "LogLevel = \"6\"\n"                                           // 4
        "SysopName = \"" + std::string(36, 'x') + "\"\n"               // 5
        "Pointnet = 65536\n"                                           // 6
        "BbsAreaLevel = -32769\n"                                      // 7
        "CreateBackup = 1\n"                                           // 8
        "SysopAttributes = [\"Local\", \"Kil/Sent\", \"0x0003\"]\n"    // 9
        "AnnounceFrom = \"Ruvo €\"\n"                                  // 10
        "IgnoreFromList = [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\"]\n"  // 11
        "FakeName = 1.5\n"                                             // 12
        "\n"                                                           // 13
        "[[nodelink]]\n"                                               // 14
        "Address = \"2:2448/x\"\n"                                     // 15
        "Akas = [\"2:2448/5\", \"\", \"nowhere\"]\n"                   // 16
        "TicFlags = [\"Create `passthru' areas\"]\n"                   // 17
        "\n"                                                           // 18
        "[[nodelinks]]\n"                                              // 19
        "Address = \"2:2448/6\"\n";                                    // 20
    ConfigDocument read;
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadConfigDocument(doc, "doc.toml", read, errors));
    const std::vector<std::string> expected = {
        "doc.toml:3: settings.SysopNme: no such field in RUVO.DAT",
        "doc.toml:4: settings.LogLevel: a whole number was expected",
        "doc.toml:5: settings.SysopName: \"" + std::string(36, 'x') + "\" is 36 characters, longer than the 35 of the field",
        "doc.toml:6: settings.Pointnet: 65536 is outside 0 to 65535",
        "doc.toml:7: settings.BbsAreaLevel: -32769 is outside 0 to 65535",
        "doc.toml:8: settings.CreateBackup: true or false was expected",
        "doc.toml:9: settings.SysopAttributes: \"Kil/Sent\" is not a flag of this field (\"Local\", \"Kill/Sent\", \"Hold\", "
        "\"Crash\", or one bit such as \"0x0400\")",
        "doc.toml:9: settings.SysopAttributes: \"0x0003\" is not a flag of this field (\"Local\", \"Kill/Sent\", \"Hold\", "
        "\"Crash\", or one bit such as \"0x0400\")",
        "doc.toml:10: settings.AnnounceFrom: U+20AC (€) is not a character of code page 437",
        "doc.toml:11: settings.IgnoreFromList: 11 texts, more than the 10 of the field",
        "doc.toml:12: settings.FakeName: a text in quotes was expected",
        "doc.toml:15: nodelink.Address: \"2:2448/x\" is not a network address (zone:net/node, each 0 to 65535)",
        "doc.toml:16: nodelink.Akas line 3: \"nowhere\" is not a network address (zone:net/node, each 0 to 65535)",
        "doc.toml:17: nodelink.TicFlags: \"Create `passthru' areas\" is not a flag of this field (\"No TIC/FLE file\", "
        "\"FLE file\", \"Hold\", \"Crash\", \"Pre-release\", \"Accept files\", \"Ignore when sending\", or one bit such as "
        "\"0x0400\")",
        "doc.toml:19: nodelinks: no such part of the configuration (settings, echofeed, filefeed, nodelink, protarea)",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_FALSE(read.Settings);  // nothing of a faulty document is kept
}

TEST(ConfigDocument, ADocumentThatDoesNotParseIsOneLine) {
    // Each text breaks a rule of TOML itself, not of the fields. 0xC3 begins a UTF-8 sequence of
    // two bytes, which 0x28 cannot continue.
    const char* const docs[] = {
        "[settings]\nSysopName = \"Joe\n",                   // an open string
        "[settings]\nSysopName = \"a\"\nSysopName = \"b\"\n",  // a key twice
        "[settings]\nSysopName = \"\xC3\x28\"\n",            // not UTF-8
        "[settings]\nLogLevel = 1\u00E9\n",                   // a letter outside quotes
        "[settings]\nSysopName = \"\"\"\\\n   \u00E9\"\"\"\n",  // first after an escaped line end
        "[settings]\nSysopName = \"\"\"\\\u00E9\"\"\"\n",        // after a backslash
        // The line ends of Unicode where toml++ asserts: after "[" or "," and in a table header.
        "[settings]\nForward = [\u0085\"a\"]\n", "[settings]\nForward = [\"a\",\u2028\"b\"]\n", "[\u2029settings]\nx = 1\n",
        "[settings]\nLogLevel = 1\u2028\n",
    };
    for (const char* text : docs) {
        SCOPED_TRACE(text);
        ConfigDocument doc;
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadConfigDocument(text, "doc.toml", doc, errors));
        // A text that does not parse has no values to judge, so there is nothing to add to the one
        // error. It also has to stop the test here, because the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        // The exact line is left open, since it depends on where the reading gives up; the longest
        // of these texts has three lines.
        EXPECT_TRUE(errors[0].starts_with("doc.toml:1: ") || errors[0].starts_with("doc.toml:2: ") || errors[0].starts_with("doc.toml:3: ")) << errors[0];
    }
}

// Letters in quotes of any kind and in comments are read.
TEST(ConfigDocument, LettersWhereTheyMayStand) {
    // In a raw string the backslashes reach the parser as they stand. TOML drops the line end
    // right after opening triple quotes, and a backslash at the end of a line joins it to the next
    // without the blanks, so SysopName is "abé".
    const char* const text = R"(# Größe
[settings]
SysopName = """a\
  bé"""  # é
FakeName = 'é'
AnnounceTo = """
é\té"""
AnnounceFrom = '''
é'''
)";
    ConfigDocument doc;
    std::vector<std::string> errors;
    // The message is evaluated only when the expectation fails, so an empty list of errors is not
    // indexed after a good read.
    EXPECT_TRUE(ReadConfigDocument(text, "d", doc, errors)) << errors[0];
}

TEST(ConfigDocument, AListThatIsNotTablesAndASettingsThatIsNoTable) {
    ConfigDocument doc;
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadConfigDocument("settings = 1\nnodelink = [1]\nprotarea = \"x\"\n", "d", doc, errors));
    // The extra parentheses keep the macro from taking the commas inside the braces as further
    // arguments. A list can be wrong in two ways, with an error for each: an element that is no
    // table, and a value that is no list at all.
    EXPECT_EQ(errors, (std::vector<std::string>{"d:1: settings: a table was expected ([settings])",
                                                "d:2: nodelink: a table of a record was expected",
                                                "d:3: protarea: a list of [[protarea]] tables was expected"}));
}

// The bytes outside the fields get the reserved value, so that a test can see from which old
// record a merged one has taken them.
std::string Unit(const RecordLayout& layout, std::initializer_list<std::pair<const char*, std::string>> texts,
                 char reserved = 0) {
    std::string unit(layout.UnitSize, reserved);
    for (const FieldSpec& f : layout.Fields) {
        // Every field empty (or 0), whatever fills the rest.
        for (std::size_t line = 0; line < f.Count; ++line)
            if (f.Kind == FieldKind::Text || f.Kind == FieldKind::Lines) SetText(Bytes(unit), f, line, "");
        if (f.Kind != FieldKind::Text && f.Kind != FieldKind::Lines) SetWord(Bytes(unit), f, 0);
    }
    // The given texts have to come after the clearing above, which would otherwise empty them
    // again.
    for (const auto& [name, text] : texts) SetText(Bytes(unit), FieldNamed(layout, name), 0, text);
    return unit;
}

// A helper that returns a value cannot use ASSERT_TRUE, so after a failed read it goes on and
// merges what there is. The directory is the one the expected settings get from ApplyDefaults, and
// both must stay the same.
MergedConfig Merge(const ConfigBytes& old, const std::string& text) {
    ConfigDocument doc;
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadConfigDocument(text, "d", doc, errors)) << (errors.empty() ? "" : errors[0]);
    return MergeDocument(old, std::move(doc), "/fido/");
}

TEST(ConfigDocument, MergeRules) {
    GlobalConfig settings;
    ApplyDefaults(settings, "/fido/");
    // No field covers these bytes, so the document cannot carry them; a merge has to take them
    // over from the old file.
    std::memset(settings.Reserved3001.Bytes, 0x5A, 10);
    ConfigBytes old;
    old.Settings = std::string(reinterpret_cast<const char*>(&settings), sizeof settings);
    // The different fill bytes tell the records apart: what comes from a keeps 0x11 outside its
    // fields, and what comes from b keeps 0x22.
    const std::string a = Unit(NodelinkLayout, {{"Address", "2:1/1"}, {"Name", "A"}}, '\x11');
    const std::string b = Unit(NodelinkLayout, {{"Address", "2:1/2"}, {"Name", "B"}}, '\x22');
    old.Lists[2] = a + b;
    old.Lists[3] = Unit(ProtectedAreaLayout, {{"Tag", "R24.X"}});

    {
        SCOPED_TRACE("a key replaces its field and nothing else");
        const MergedConfig m = Merge(old, "[settings]\nSysopName = \"Jo\"\n");
        EXPECT_TRUE(m.Changed[0]);
        for (int i = 1; i <= 4; ++i) EXPECT_FALSE(m.Changed[i]);
        std::string expected = *old.Settings;
        // Replaces the length byte and two letters only. The old name is "Sysop", so its "sop"
        // stays behind the new "Jo": a merge does not clear the bytes past the new length.
        expected.replace(offsetof(GlobalConfig, SysopName), 3, "\x02Jo");
        EXPECT_EQ(*m.Files.Settings, expected);
        EXPECT_EQ(m.Files.Lists[2], old.Lists[2]);
    }
    {
        SCOPED_TRACE("a key with the value the file holds changes nothing");
        const MergedConfig m = Merge(old, "[settings]\nSysopName = \"Sysop\"\nLogLevel = 6\n");
        EXPECT_FALSE(m.Changed[0]);
        EXPECT_EQ(*m.Files.Settings, *old.Settings);
    }
    {
        SCOPED_TRACE("a list replaced: a record with an old key keeps that record's other bytes");
        // Records are matched by their address and not by their place: the first one here finds b,
        // the second of the old file. The old record a is not named, so it goes.
        const MergedConfig m = Merge(old, "[[nodelink]]\nAddress = \"2:1/2\"\nName = \"Bee\"\n\n"
                                          "[[nodelink]]\nAddress = \"2:1/9\"\n");
        EXPECT_TRUE(m.Changed[3]);
        EXPECT_FALSE(m.Changed[0] || m.Changed[1] || m.Changed[2] || m.Changed[4]);
        std::string bee = b;
        SetText(Bytes(bee), FieldNamed(NodelinkLayout, "Name"), 0, "Bee");
        // The first record keeps b's 0x22 bytes; the new one has no old record to take bytes from
        // and is zero outside its fields.
        EXPECT_EQ(m.Files.Lists[2], bee + Unit(NodelinkLayout, {{"Address", "2:1/9"}}));
    }
    {
        SCOPED_TRACE("the same records again write nothing");
        // Both records find their old bytes and stay in order, so the list comes out byte for byte
        // the same, and the file need not be written.
        const MergedConfig m = Merge(old, "[[nodelink]]\nAddress = \"2:1/1\"\nName = \"A\"\n\n"
                                          "[[nodelink]]\nAddress = \"2:1/2\"\nName = \"B\"\n");
        EXPECT_FALSE(m.Changed[3]);
        EXPECT_EQ(m.Files.Lists[2], old.Lists[2]);
    }
    {
        SCOPED_TRACE("the same records in their order, one value changed: only that value");
        const MergedConfig m = Merge(old, "[[nodelink]]\nAddress = \"2:1/1\"\nName = \"A\"\n\n"
                                          "[[nodelink]]\nAddress = \"2:1/2\"\nName = \"Bee\"\n");
        EXPECT_TRUE(m.Changed[3]);
        std::string bee = b;
        SetText(Bytes(bee), FieldNamed(NodelinkLayout, "Name"), 0, "Bee");
        // Comparing inside EXPECT_TRUE keeps a failure from printing both lists, thousands of
        // binary bytes each.
        EXPECT_TRUE(m.Files.Lists[2] == a + bee);
    }
    {
        SCOPED_TRACE("a list emptied, another left out");
        // A list given as empty and a list not given are different things: the first removes all
        // records, the second leaves the file as it is.
        const MergedConfig m = Merge(old, "nodelink = []\n");
        EXPECT_TRUE(m.Changed[3]);
        EXPECT_EQ(m.Files.Lists[2], "");
        EXPECT_FALSE(m.Changed[4]);
        EXPECT_EQ(m.Files.Lists[3], old.Lists[3]);
    }
    {
        SCOPED_TRACE("an empty list for a missing file makes none");
        // The old list is empty too, so there is no difference to write and no reason to create
        // the file.
        const MergedConfig m = Merge(old, "echofeed = []\n");
        EXPECT_FALSE(m.Changed[1]);
    }
    {
        SCOPED_TRACE("a missing RUVO.DAT starts from the defaults");
        ConfigBytes none;
        const MergedConfig m = Merge(none, "[settings]\nLogLevel = 3\n");
        EXPECT_TRUE(m.Changed[0]);
        GlobalConfig expected;
        ApplyDefaults(expected, "/fido/");
        // Only the level differs from the defaults; the fields that the document leaves out must
        // hold their default and not zero.
        expected.LogLevel.Set(3);
        EXPECT_EQ(*m.Files.Settings, std::string(reinterpret_cast<const char*>(&expected), sizeof expected));
    }
}

// Export, apply into nothing, export: the same text, and the same value in every field, over
// records of any bytes.
TEST(ConfigDocument, RoundTripOverRecordsOfAnyBytes) {
    // The fixed seed gives the same records in each run, so a failure can be repeated.
    std::mt19937 random(2448);
    for (int round = 0; round < 20; ++round) {
        ConfigBytes files;
        const auto noise = [&](std::size_t size) {
            std::string s(size, '\0');
            for (char& c : s) c = static_cast<char>(random());
            return s;
        };
        files.Settings = noise(SettingsLayout.UnitSize);
        for (std::size_t i = 0; i < ListCount; ++i) {
            const RecordLayout& layout = *ListLayouts[i];
            // Gives 0, 1 or 2 records, so empty lists are covered as well.
            files.Lists[i] = noise(layout.UnitSize * (random() % 3));
            // An address field takes only addresses; what the check refuses is cleared.
            for (std::size_t at = 0; at < files.Lists[i].size(); at += layout.UnitSize) {
                // The role is tested in the condition of the inner loop, which therefore ends at
                // once for a field that holds no addresses. Half of the address lines are left
                // empty, as a record may have them.
                for (const FieldSpec& f : layout.Fields)
                    for (std::size_t line = 0; HoldsAddresses(f.Role) && line < f.Count; ++line)
                        SetText(Bytes(files.Lists[i]) + at, f, line, random() % 2 ? "" : "2:" + std::to_string(random() % 9999) + "/1");
                // Runs after the addresses are in place, and clears what random bytes can still
                // leave wrong elsewhere, such as a length byte above the capacity of its field.
                ClearRefused(Bytes(files.Lists[i]) + at, layout);
            }
        }
        ClearRefused(Bytes(*files.Settings), SettingsLayout);
        const std::string first = WriteConfigDocument(files);
        ConfigDocument doc;
        std::vector<std::string> errors;
        ASSERT_TRUE(ReadConfigDocument(first, "d", doc, errors)) << errors[0];
        // Nothing is taken from an old file here, so the random bytes outside the fields are lost.
        // That is why the next line compares the two documents and not the bytes.
        const MergedConfig m = MergeDocument(ConfigBytes{}, std::move(doc), "/fido/");
        EXPECT_EQ(WriteConfigDocument(m.Files), first);
    }
}

// Every key of [settings] and the first table of each list stand under a comment that names
// where the editor shows them and what they are; the first line stays the heading, and the
// comments change nothing of what the document gives, read whole or in pieces.
TEST(ConfigDocument, TheCommentsNameEachFieldsPlaceAndChangeNothing) {
    ConfigBytes files;
    files.Settings.emplace(SettingsLayout.UnitSize, '\0');
    SetText(Bytes(*files.Settings), FieldNamed(SettingsLayout, "SysopName"), 0, "Jo");
    SetWord(Bytes(*files.Settings), FieldNamed(SettingsLayout, "LogLevel"), 4);
    files.Lists[0].assign(EchoFeedLayout.UnitSize, '\0');
    // Two records, so that the test can see the second one go without comments; the two lists not
    // filled here show what is written for an empty list.
    files.Lists[2].assign(2 * NodelinkLayout.UnitSize, '\0');
    const std::string text = WriteConfigDocument(files);
    std::vector<std::string> lines;
    // Splits the text into lines without their line ends. It relies on the last line having one
    // too, since at moves on to the place after each line end that is found.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines[0] + "\n", DocumentHeading());
    // Returns the line right above the nth line equal to the given one, counted from 0. The count
    // goes down only on a match, because && does not reach nth-- otherwise. The search starts at
    // 1, as the first line has none above it.
    const auto above = [&lines](std::string_view line, std::size_t nth = 0) -> std::string {
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (lines[i] == line && nth-- == 0) return lines[i - 1];
        return "(no such line)";
    };
    // An empty list is one key with [], and its comment says that the file has no records; a
    // filled list has the comment above its first table.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"SysopName = \"Jo\"", "# Global > General > Sysop: Your name"},
        {"SysopAttributes = []", "# Global > General > Msg attributes: Attributes on messages to you"},
        {"LogLevel = 4", "# Global > Log > Level: How much information to log (1=minimal, 6=maximum)"},
        {"MsgAreaCtlTemplate = \"\"", "# Generate > MSGAREA.CTL > Area: Template for area name (%T=tag, %t=short tag, %g=group, %l=level, %#=number)"},
        {"UploadPath = \"\"", "# Generate > FILEAREA.CTL > Upload: Path for uploads (blank=download directory)"},
        {"DisableRescan = false", "# Manager > Security > Rescan: Disallow use of %RESCAN token and -R switch"},
        {"filefeed = []", "# Manager > File feeds: Define your uplinks for your file areas; no file feed in FILEFEED.DAT"},
        {"protarea = []",
         "# Manager > Security > Protected areas: Protect forward-requestable areas; no protected area in PROTAREA.DAT"},
        {"[[echofeed]]",
         "# Manager > Echo feeds: Define your uplinks for echomail areas; each [[echofeed]] table is one echomail feed of ECHOFEED.DAT"},
        {"[[nodelink]]", "# Manager > Nodelinks: Define your downlinks; each [[nodelink]] table is one nodelink of NODELINK.DAT"},
        {"Akas = [\"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"]", "# Manager > Nodelinks > Akas: Akas of this nodelink"},
    };
    for (const auto& [line, comment] : cases) EXPECT_EQ(above(line), comment) << line;
    // Each key of [settings] under its own comment, which ends in the field's help line.
    std::size_t settings = 0;
    while (lines[settings] != "[settings]") ++settings;
    // Comment and key alternate after the header, so field k has its comment at settings + 1 + 2 *
    // k and its key one line below: for k = 3 these are 7 and 8 lines after the header. A field
    // without a line, or out of the order of the table, would shift all that follow.
    for (std::size_t k = 0; k < SettingsLayout.Fields.size(); ++k) {
        const FieldSpec& field = SettingsLayout.Fields[k];
        const std::string& key = lines[settings + 2 + 2 * k];
        EXPECT_TRUE(key.starts_with(std::string(field.Name) + " = ")) << key;
        const std::string& comment = lines[settings + 1 + 2 * k];
        EXPECT_TRUE(comment.starts_with("# ") && comment.ends_with(": " + std::string(field.Help))) << comment;
    }
    // The second record of a list has no comments.
    EXPECT_EQ(above("[[nodelink]]", 1), "");
    EXPECT_EQ(above("Name = \"\"", 2).find('#'), std::string::npos);

    ConfigDocument whole, pieces;
    std::vector<std::string> errors;
    // The last argument is the size of a piece: with 1 << 30 the text is read whole, with 256 it
    // is split.
    ASSERT_TRUE(ReadConfigDocument(text, "d", whole, errors, 1 << 30));
    ASSERT_TRUE(ReadConfigDocument(text, "d", pieces, errors, 256));
    EXPECT_EQ(pieces.Settings, whole.Settings);
    for (std::size_t i = 0; i < ListCount; ++i) EXPECT_TRUE(pieces.Lists[i] == whole.Lists[i]) << i;
    // Moves the document away, so the comparisons with whole have to be done before.
    ConfigBytes back = MergeDocument(ConfigBytes{}, std::move(whole), "/fido/").Files;
    EXPECT_EQ(back.Settings, files.Settings);
    EXPECT_EQ(WriteConfigDocument(back), text);
}

TEST(ConfigDocument, CodePage437BothWays) {
    // Starts at 1 because byte 0, like the two skipped below, is written as an escape.
    for (int b = 1; b < 256; ++b) {
        if (b == '"' || b == '\\') continue;  // escaped in a document; see EveryFieldTypeBothWays
        const std::string byte(1, static_cast<char>(b));
        std::string back;
        // Receives the character that code page 437 does not have; with these bytes there should
        // be none.
        char32_t missing = 0;
        EXPECT_TRUE(DocumentToCp437(Cp437ToDocument(byte), back, missing)) << b;
        EXPECT_EQ(back, byte) << b;
    }
}

}  // namespace
}  // namespace ruvo::store

namespace ruvo::store {
namespace {

// A large document is read in pieces side by side: whatever it holds, the result is the one of
// reading it whole, faults and their lines included.
TEST(ConfigDocument, InPiecesAsWhole) {
    // Each record takes 7 lines, the empty one in front included; the line numbers at the end of
    // the test are worked out from that. Akas runs over three lines, so a split by size alone
    // could fall inside a value.
    std::string records;
    for (int i = 0; i < 60; ++i)
        records += "\n[[nodelink]]\nName = \"Node " + std::to_string(i) + "\"\nAddress = \"2:2448/" + std::to_string(i) +
                   "\"\nAkas = [\n  \"2:1/" + std::to_string(i) + "\",\n]\n";
    const std::string tail = "\n[[echofeed]]\nAddress = \"2:2448/0\"\n";
    // Several of these documents are faulty on purpose. The test does not ask for success, only
    // for the same outcome from both ways of reading. In the second one the first 2000 characters
    // of the records are the text of SysopName, so their table headers must not begin a record.
    const std::string docs[] = {
        "[settings]\nSysopName = \"Jo\"\n" + records + tail,
        // A table header inside a multi-line string is text.
        "[settings]\nSysopName = \"\"\"\n" + records.substr(0, 2000) + "\"\"\"\n" + records,
        "[settings]\nFakeName = '''\n[[nodelink]]\n'''\n" + records,
        // Faults in later pieces, with their lines.
        records + "\n[[nodelink]]\nAddress = \"x\"\nLevel = 70000\n" + tail,
        // A list given as a key first cannot go on as tables.
        "nodelink = [{Address = \"2:1/1\"}]\n" + records,
        "nodelink = []\n" + records,
        // A table given twice, or extended after another list's tables.
        "[settings]\nLogLevel = 1\n" + records + "\n[settings]\nLogLevel = 2\n",
        records + tail + "\n[nodelink.Name]\nx = 1\n",
        records + "\n[[echofeed.x]]\n" + records,
        // The last piece ends without a line end.
        records + "\n[[nodelink]]\nAddress = \"2:1/999\"",
    };
    for (const std::string& text : docs) {
        SCOPED_TRACE(text.substr(0, 60));
        ConfigDocument whole, pieces;
        std::vector<std::string> wholeErrors, pieceErrors;
        const bool wholeRead = ReadConfigDocument(text, "d", whole, wholeErrors, 1 << 30);
        // At 256 bytes a piece, the 60 records are spread over many pieces, and an error in a
        // later one must still count its lines from the start of the document.
        const bool pieceRead = ReadConfigDocument(text, "d", pieces, pieceErrors, 256);
        EXPECT_EQ(pieceRead, wholeRead);
        EXPECT_EQ(pieceErrors, wholeErrors);
        EXPECT_EQ(pieces.Settings, whole.Settings);
        // Tells which settings the document names, something the bytes alone cannot show: a value
        // of zero may be given or left out.
        EXPECT_EQ(pieces.SettingsGiven, whole.SettingsGiven);
        for (std::size_t i = 0; i < ListCount; ++i) EXPECT_TRUE(pieces.Lists[i] == whole.Lists[i]) << i;
        // And the lines of the values, for the problems a check names.
        EXPECT_EQ(pieces.Lines.Settings, whole.Lines.Settings);
        for (std::size_t i = 0; i < ListCount; ++i) EXPECT_EQ(pieces.Lines.Lists[i], whole.Lines.Lists[i]) << i;
    }
    // Those of the first document: the settings' keys, and each record's table and keys.
    ConfigDocument doc;
    std::vector<std::string> errors;
    ASSERT_TRUE(ReadConfigDocument(docs[0], "d", doc, errors, 256));
    // Entry 0 is the line of the table header and entry 1 + k that of field k. The difference of
    // the two addresses is that k, since FieldNamed returns a reference into the same table.
    EXPECT_EQ(doc.Lines.Settings[1 + (&FieldNamed(SettingsLayout, "SysopName") - SettingsLayout.Fields.data())], 2u);
    // The lines of a list lie in one row, a block for each record: the line of its table first,
    // then one for each field, with 0 for a field not given.
    const std::size_t block = 1 + NodelinkLayout.Fields.size();
    ASSERT_EQ(doc.Lines.Lists[2].size(), 60 * block);
    EXPECT_EQ(doc.Lines.Lists[2][59 * block], 4u + 59 * 7);      // [[nodelink]] of the 60th record
    EXPECT_EQ(doc.Lines.Lists[2][59 * block + 2], 6u + 59 * 7);  // its Address
    EXPECT_EQ(doc.Lines.Lists[2][59 * block + 3], 0u);           // no Password
}


// Each field of each record is described once, by its own name and place, with the caption and
// help line of its row; the fields lie within the unit and do not overlap.
TEST(FieldDescriptions, EachFieldOnceWithItsRow) {
    for (const RecordLayout* layout : {&SettingsLayout, &EchoFeedLayout, &FileFeedLayout, &NodelinkLayout, &ProtectedAreaLayout}) {
        SCOPED_TRACE(layout->FileName);
        std::set<std::string_view> names;
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const FieldSpec& field : layout->Fields) {
            // insert tells in second whether the name was new, so a name used twice in one record
            // fails here.
            EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
            EXPECT_FALSE(field.Caption.empty()) << field.Name;
            std::size_t size = field.Kind == FieldKind::YesNo ? 1 : field.Kind == FieldKind::Text || field.Kind == FieldKind::Lines
                                                                   ? (field.Capacity + 1u) * field.Count : 2;
            // Each span ends one past its last byte, so two fields may touch: one that ends at 36
            // and one that starts at 36 do not overlap.
            spans.emplace_back(field.Offset, field.Offset + size);
            EXPECT_LE(field.Offset + size, layout->UnitSize) << field.Name;
            // Compares addresses, so the lookup by offset must find this very entry of the table
            // and not one that looks alike.
            EXPECT_EQ(FieldAt(*layout, field.Offset), &field) << field.Name;
        }
        // Once the spans are sorted by their start, comparing each with the one before it is
        // enough to find any overlap.
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
    }
}

}  // namespace
}  // namespace ruvo::store
