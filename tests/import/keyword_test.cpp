/*
 * Feeds configuration lines one at a time to ApplyConfigLine and checks what each leaves in a
 * GlobalConfig that started from the defaults. Imported does the applying, and the small macros
 * build readers that turn one field into text, so that numbers, flags, strings and text blocks
 * share one table of expected strings. A second test compares the whole record to show that
 * certain lines change nothing. The last runs the words that name files through three kinds of
 * path to pin down when upper-casing applies.
 */
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "import/import.h"
#include "store/global_config.h"

namespace ruvo::import {
namespace {

using store::GlobalConfig;

// The lines go in order onto one record, so a later line builds on an earlier one. Expected values
// include whatever the defaults already hold: ";ECHOALIAS areafix2" yields the three default names
// with AREAFIX2 behind them. The result of ApplyConfigLine is dropped here; only the fields count.
store::GlobalConfig Imported(const std::vector<std::string>& lines) {
    GlobalConfig c;
    store::ApplyDefaults(c, "./");
    for (const std::string& line : lines) ApplyConfigLine(c, line);
    return c;
}

// Every line is followed by a bar, empty ones too, so the position of a text in the block shows: a
// block holding only "a" in its first line reads as "a" and ten bars.
std::string Lines(const store::Lines<24, 10>& block) {
    std::string s;
    for (const auto& line : block.Line) s += line.Get() + "|";
    return s;
}

// The argument is pasted in as a member name, so a misspelt field fails to compile. FLAG prints
// the stored Value itself, so a flag set to anything other than 1 does not pass for "1".
#define TEXT(f) [](const GlobalConfig& c) { return c.f.Get(); }
#define NUM(f) [](const GlobalConfig& c) { return std::to_string(c.f.Get()); }
#define FLAG(f) [](const GlobalConfig& c) { return std::to_string(c.f.Value); }
#define BLOCK(f) [](const GlobalConfig& c) { return Lines(c.f); }

// The member Lines hides the function Lines only inside this struct; the lambda made by BLOCK
// stands outside it and still calls the function.
struct Case {
    std::vector<std::string> Lines;
    std::function<std::string(const GlobalConfig&)> Field;
    std::string Expected;
};

TEST(Keywords, EdgeCases) {
    const std::string eleven[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    std::vector<std::string> extras;
    // One line more than the block can hold, numbered so that both the order and the dropped one
    // can be seen.
    for (const auto& n : eleven) extras.push_back(";MSGCTL EXTRA line" + n);

    // Some results need working out. 70000 - 65536 = 4464, while -2 comes back as -2, so the
    // number is kept as a signed 16-bit value. 640 and 641 differ only in bit 0x0001, which the
    // SYSOP line has and the OPEN line lacks, though both give the flags "kh". In the FILEALIAS
    // row the fifth word is left out whole, not cut in the middle.
    const Case cases[] = {
        // Keywords are whole words, compared after upper-casing.
        {{"; BACKUP"}, FLAG(CreateBackup), "0"},
        {{";backup"}, FLAG(CreateBackup), "1"},
        {{";BACKUPS"}, FLAG(CreateBackup), "0"},
        {{"  ;Backup  trailing words"}, FLAG(CreateBackup), "1"},
        {{"LogFile c:\\squish\\squish.log"}, TEXT(LogFile), "C:\\SQUISH\\SQUISH.LOG"},
        {{"LOGLEVEL 3"}, NUM(LogLevel), "3"},
        {{"LogLevel lots"}, NUM(LogLevel), "0"},
        {{";POINTNET 70000"}, NUM(Pointnet), "4464"},  // the low 16 bits
        {{";POINTNET -2"}, NUM(Pointnet), "-2"},
        {{";CHECKNAME"}, FLAG(ValidateName), "1"},
        {{";CHECK NAME"}, FLAG(ValidateName), "1"},
        {{";CHECK freeride"}, FLAG(CheckFreeRiders), "1"},
        {{";CHECK"}, FLAG(CheckFreeRiders), "0"},
        {{";NO HOLD"}, FLAG(DisablePause), "1"},
        {{";NO PAUSE"}, FLAG(DisablePause), "0"},
        // ";OPEN" alone switches the open system on; with a sub-keyword it does not.
        {{";OPEN LEVEL 50"}, NUM(OpenSystemLevel), "50"},
        {{";OPEN LEVEL 50"}, FLAG(OpenSystem), "0"},
        {{";OPEN GROUPS ABC DEF"}, TEXT(OpenSystemKeys), "ABC"},
        {{";OPEN GROUPS ABC"}, FLAG(OpenSystem), "0"},
        {{";OPEN"}, FLAG(OpenSystem), "1"},
        {{";open   "}, FLAG(OpenSystem), "1"},
        {{";OPEN SESAME"}, FLAG(OpenSystem), "0"},
        {{";OPEN FLAGS kh"}, NUM(OpenSystemAttributes), "640"},  // 0x0280, no Private bit
        {{";SYSOP FLAGS kh"}, NUM(SysopAttributes), "641"},      // 0x0281
        {{";SYSOP NAME  Jo  Sysop  "}, TEXT(SysopName), "Jo  Sysop  "},
        {{";FAKENAME " + std::string(50, 'x')}, TEXT(FakeName), std::string(35, 'x')},
        {{";NODESC none given"}, TEXT(DefaultAreaDescription), "none given"},
        {{";DEL c:\\ruvo.del"}, TEXT(DeletedAreasFile), "C:\\RUVO.DEL"},
        {{";ECHOALIAS areafix2"}, TEXT(EchoAliases), "AREAFIX AREAMGR ECHOMGR AREAFIX2"},
        {{";ECHOALIAS a", ";ECHOALIAS b  c"}, TEXT(EchoAliases), "AREAFIX AREAMGR ECHOMGR A B C"},
        {{";FILEALIAS one two three four five"}, TEXT(FileAliases), "RAID TIC TICK FILEMGR ONE TWO THREE FOUR"},
        {{";NEWECHOSPATH GROUP"}, TEXT(NewEchoAreasPath), ""},
        {{";NEWECHOSPATH c:\\echo"}, TEXT(NewEchoAreasPath), "C:\\ECHO\\"},
        {{";NEWECHOSPATH c:\\echo\\"}, TEXT(NewEchoAreasPath), "C:\\ECHO\\"},
        {{";NEWFILESPATH /srv/files"}, TEXT(NewFileAreasPath), "/srv/files/"},
        {{";NEWFILESPATH group"}, TEXT(NewFileAreasPath), ""},
        {{";ANNOUNCE SUBJECT New areas"}, TEXT(FileAnnounceSubject), "New areas"},
        {{";ANNOUNCE SUBJECT New areas"}, TEXT(AreaAnnounceSubject), "New areas"},
        {{";ANNOUNCE NEW local.news fido"}, TEXT(NewAnnounceTags), "LOCAL.NEWS FIDO"},
        {{";ANNOUNCE FOOTER foot.txt"}, TEXT(AnnounceFooterFile), "FOOT.TXT"},
        {{";ANNOUNCE TO Everybody"}, TEXT(AnnounceTo), "Everybody"},
        {{";ANNOUNCE"}, TEXT(AnnounceFrom), "Ruvo"},
        {{";AREAS ECHOSPEC 10 AB Areas of ours"}, NUM(BbsAreaLevel), "10"},
        {{";AREAS ECHOSPEC 10 AB Areas of ours"}, TEXT(BbsAreaLocks), "AB"},
        {{";AREAS ECHOSPEC 10 AB Areas of ours"}, TEXT(BbsAreaDescription), "Areas of ours"},
        {{";AREAS ECHOSPEC"}, TEXT(BbsAreaDescription), ""},
        {{";AREAS NODEDIM 4"}, NUM(NodeDimensions), "4"},
        {{";RESCAN LINE squish rescan %t %a"}, TEXT(RescanLineTemplate), "squish rescan %t %a"},
        {{";RESCAN FILE c:\\r.bat"}, TEXT(RescanBatchFile), "C:\\R.BAT"},
        {{";GROUPFILE ECHO groups.cfg"}, TEXT(EchoGroupFile), "GROUPS.CFG"},
        {{";MSGCTL AREA %t more"}, TEXT(MsgAreaCtlTemplate), "%t"},
        {{";FILECTL UPLOAD c:\\up"}, TEXT(UploadPath), "C:\\UP"},
        // Eleven EXTRA lines fill the ten lines in order; the eleventh is dropped.
        {extras, BLOCK(MsgAreaCtlExtra), "line1|line2|line3|line4|line5|line6|line7|line8|line9|line10|"},
        // A blank text leaves its line free for the next one; texts are cut at 24.
        {{";FILECTL EXTRA a", ";FILECTL EXTRA    ", ";FILECTL EXTRA " + std::string(30, 'b')},
         BLOCK(FileAreaCtlExtra), "a|" + std::string(24, 'b') + "|||||||||"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps rows from affecting one another. The failure message
        // takes the first line, so a case must hold at least one.
        GlobalConfig config = Imported(c.Lines);
        EXPECT_EQ(c.Field(config), c.Expected) << c.Lines.front();
    }
}

TEST(Keywords, LinesNoTableNamesChangeNothing) {
    GlobalConfig defaults;
    store::ApplyDefaults(defaults, "./");
    for (const char* line : {"", "   ", "; comment", ";FROBNICATE on", ";NODELINK 1:2/3", ";ECHOFEED 1:2/3 Y",
                             "EchoArea FIDONEWS c:\\msg\\fnews", ";CHECK", ";SHOW ALL", ";MSGCTL"}) {
        // Comparing bytes rather than fields also catches a change in a field no reader here looks
        // at, or behind the length of a string.
        GlobalConfig c = defaults;
        bool named = ApplyConfigLine(c, line);
        EXPECT_EQ(std::memcmp(&c, &defaults, sizeof c), 0) << line;
        // The return value is checked for these two words only; for the other lines the test
        // demands just an unchanged record.
        if (std::string_view(line).starts_with(";NODELINK") || std::string_view(line).starts_with(";ECHOFEED")) {
            EXPECT_FALSE(named) << line;
        }
    }
}

TEST(Keywords, FileNamesOfThisHostKeepTheirLetterCase) {
    // Every word that names a file or a directory: upper-cased unless it holds a "/".
    const std::pair<const char*, std::function<std::string(const GlobalConfig&)>> words[] = {
        {"LOGFILE", TEXT(LogFile)},
        {";DEL", TEXT(DeletedAreasFile)},
        {";FDRESCAN", TEXT(FrontDoorRescanFile)},
        {";HOLD", TEXT(PauseFile)},
        {";LANGUAGEFILE", TEXT(LanguageFile)},
        {";QUE", TEXT(QueueFile)},
        {";QUERYFILE", TEXT(QueryListFile)},
        {";TICK", TEXT(TickConfigFile)},
        {";RESCAN FILE", TEXT(RescanBatchFile)},
        {";GROUPFILE ECHO", TEXT(EchoGroupFile)},
        {";GROUPFILE FILE", TEXT(FileGroupFile)},
        {";ANNOUNCE FOOTER", TEXT(AnnounceFooterFile)},
        {";ANNOUNCE HEADER", TEXT(AnnounceHeaderFile)},
        {";FILECTL UPLOAD", TEXT(UploadPath)},
    };
    // Only "/" protects the letter case: a bare name and a path with backslashes are both
    // upper-cased. A new word that names a file needs its own row above.
    for (const auto& [keyword, field] : words) {
        EXPECT_EQ(field(Imported({std::string(keyword) + " /home/Fido/ruvo.x"})), "/home/Fido/ruvo.x") << keyword;
        EXPECT_EQ(field(Imported({std::string(keyword) + " ruvo.x"})), "RUVO.X") << keyword;
        EXPECT_EQ(field(Imported({std::string(keyword) + " c:\\fido\\ruvo.x"})), "C:\\FIDO\\RUVO.X") << keyword;
    }
    // Kept out of the table because this word appends a separator, so the result never equals the
    // input.
    EXPECT_EQ(Imported({";NEWECHOSPATH /var/Spool/echo"}).NewEchoAreasPath.Get(), "/var/Spool/echo/");
    // Texts that are not file names stay as the keyword table makes them.
    EXPECT_EQ(Imported({";ANNOUNCE NEW local/news"}).NewAnnounceTags.Get(), "LOCAL/NEWS");
    // Unlike the tags above, which are upper-cased despite their "/", the keys keep their case.
    EXPECT_EQ(Imported({";OPEN GROUPS a/b"}).OpenSystemKeys.Get(), "a/b");
}

}  // namespace
}  // namespace ruvo::import
