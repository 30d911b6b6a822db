// The records of the four list files. Link fields hold nothing meaningful on disk; they are
// kept as read and written back as held (zeros in a new record).
#pragma once

#include <cstddef>

#include "store/fields.h"

namespace ruvo::store {

// Mirrors the file byte for byte, so the order and widths of the fields are the format: moving or
// resizing one shifts whatever follows it. A text takes one byte more than its capacity, for its
// length byte; the 35 characters of Name thus fill bytes 0 to 35 and Address starts at 36.
struct EchoFeed {                                // 4488 bytes, one record of ECHOFEED.DAT
    ShortString<35> Name;                        //    0
    ShortString<20> Address;                     //   36  key
    ShortString<8>  Password;                    //   57
    Int16LE         Level;                       //   66
    ShortString<26> Locks;                       //   68
    // Sits at an odd offset, so its type must not ask for alignment; a plain 16-bit integer would
    // normally bring a padding byte here and move the rest.
    Word16LE        Attributes;                  //   95  attribute word
    ShortString<20> UseAka;                      //   97
    // Three texts of 61 bytes back to back: list i, counted from 0, starts at 118 + 61 * i, and
    // the block ends at 301, where Switches begins.
    ShortString<60> ForwardLists[3];             //  118, 179, 240
    ShortString<40> Switches;                    //  301
    Bool8           CanCreateAreas;              //  342
    ShortString<40> AnnounceCreated;             //  343
    ShortString<40> NewAreaPath;                 //  384
    ShortString<40> AddNodelinks;                //  425
    // Fills the record from 466 up to the links at 4480. A field added in front of it has to take
    // its bytes from here, or the record size and the link offsets change.
    Reserved<4014>  Reserved466;                 //  466
    Link32          Next;                        // 4480
    Link32          Prev;                        // 4484
};
// These checks stop the build when an edit moves a field. The field tables take their offsets from
// the structs, so a shift would otherwise go straight into reading and writing.
static_assert(sizeof(EchoFeed) == 4488);
static_assert(offsetof(EchoFeed, Name) == 0);
static_assert(offsetof(EchoFeed, Address) == 36);
static_assert(offsetof(EchoFeed, Password) == 57);
static_assert(offsetof(EchoFeed, Level) == 66);
static_assert(offsetof(EchoFeed, Locks) == 68);
static_assert(offsetof(EchoFeed, Attributes) == 95);
static_assert(offsetof(EchoFeed, UseAka) == 97);
static_assert(offsetof(EchoFeed, ForwardLists) == 118);
static_assert(offsetof(EchoFeed, ForwardLists) + sizeof(ShortString<60>) == 179);
static_assert(offsetof(EchoFeed, Switches) == 301);
static_assert(offsetof(EchoFeed, CanCreateAreas) == 342);
static_assert(offsetof(EchoFeed, AnnounceCreated) == 343);
static_assert(offsetof(EchoFeed, NewAreaPath) == 384);
static_assert(offsetof(EchoFeed, AddNodelinks) == 425);
static_assert(offsetof(EchoFeed, Reserved466) == 466);
static_assert(offsetof(EchoFeed, Next) == 4480);
static_assert(offsetof(EchoFeed, Prev) == 4484);

// Agrees with EchoFeed up to the attribute word at 95. The TIC word then moves UseAka and the
// lists two bytes on, and there is no Switches text, so the later offsets differ and one record
// cannot be read as the other.
struct FileFeed {                                // 4450 bytes, one record of FILEFEED.DAT
    ShortString<35> Name;                        //    0
    ShortString<20> Address;                     //   36  key
    ShortString<8>  Password;                    //   57
    Int16LE         Level;                       //   66
    ShortString<26> Locks;                       //   68
    Word16LE        Attributes;                  //   95  attribute word
    Word16LE        TicFlags;                    //   97  TIC word, file-feed set
    ShortString<20> UseAka;                      //   99
    ShortString<60> ForwardLists[3];             //  120, 181, 242
    // The lists end at 120 + 3 * 61 = 303; this byte keeps CanCreateAreas at 304.
    Reserved<1>     Reserved303;                 //  303
    Bool8           CanCreateAreas;              //  304
    ShortString<40> AnnounceCreated;             //  305
    ShortString<40> NewAreaPath;                 //  346
    ShortString<40> AddNodelinks;                //  387
    Reserved<4014>  Reserved428;                 //  428
    Link32          Next;                        // 4442
    Link32          Prev;                        // 4446
};
static_assert(sizeof(FileFeed) == 4450);
static_assert(offsetof(FileFeed, Name) == 0);
static_assert(offsetof(FileFeed, Address) == 36);
static_assert(offsetof(FileFeed, Password) == 57);
static_assert(offsetof(FileFeed, Level) == 66);
static_assert(offsetof(FileFeed, Locks) == 68);
static_assert(offsetof(FileFeed, Attributes) == 95);
static_assert(offsetof(FileFeed, TicFlags) == 97);
static_assert(offsetof(FileFeed, UseAka) == 99);
static_assert(offsetof(FileFeed, ForwardLists) == 120);
static_assert(offsetof(FileFeed, ForwardLists) + sizeof(ShortString<60>) == 181);
static_assert(offsetof(FileFeed, Reserved303) == 303);
static_assert(offsetof(FileFeed, CanCreateAreas) == 304);
static_assert(offsetof(FileFeed, AnnounceCreated) == 305);
static_assert(offsetof(FileFeed, NewAreaPath) == 346);
static_assert(offsetof(FileFeed, AddNodelinks) == 387);
static_assert(offsetof(FileFeed, Reserved428) == 428);
static_assert(offsetof(FileFeed, Next) == 4442);
static_assert(offsetof(FileFeed, Prev) == 4446);

// A unit of the file is this record plus the aka block, 4250 + 210 = 4460 bytes. Unit n, counted
// from 0, starts at 4460 * n; stepping by the size of this struct alone would land in the akas.
struct Nodelink {                                // 4250 bytes; in NODELINK.DAT followed by its NodelinkAkas
    ShortString<35> Name;                        //    0
    ShortString<20> Address;                     //   36  key
    ShortString<8>  Password;                    //   57
    Int16LE         Level;                       //   66
    ShortString<26> Keys;                        //   68
    Word16LE        Attributes;                  //   95  attribute word
    Word16LE        ManagementFlags;             //   97  management word
    Word16LE        TicFlags;                    //   99  TIC word, nodelink set
    ShortString<40> LanguageFile;                //  101
    // Not the way to the akas: those are found by position, in the block behind the record.
    Link32          AkaLink;                     //  142
    Reserved<4096>  Reserved146;                 //  146
    Link32          Next;                        // 4242
    Link32          Prev;                        // 4246
};
static_assert(sizeof(Nodelink) == 4250);
static_assert(offsetof(Nodelink, Name) == 0);
static_assert(offsetof(Nodelink, Address) == 36);
static_assert(offsetof(Nodelink, Password) == 57);
static_assert(offsetof(Nodelink, Level) == 66);
static_assert(offsetof(Nodelink, Keys) == 68);
static_assert(offsetof(Nodelink, Attributes) == 95);
static_assert(offsetof(Nodelink, ManagementFlags) == 97);
static_assert(offsetof(Nodelink, TicFlags) == 99);
static_assert(offsetof(Nodelink, LanguageFile) == 101);
static_assert(offsetof(Nodelink, AkaLink) == 142);
static_assert(offsetof(Nodelink, Reserved146) == 146);
static_assert(offsetof(Nodelink, Next) == 4242);
static_assert(offsetof(Nodelink, Prev) == 4246);

struct NodelinkAkas {                            // 210 bytes, directly behind its Nodelink
    ShortString<20> Akas[10];                    //    0, line k at 21 * (k - 1)
};
static_assert(sizeof(NodelinkAkas) == 210);
static_assert(offsetof(NodelinkAkas, Akas) == 0);

// The key is the tag at offset 0, not an address at 36 as in the other list records, so code
// shared by the lists cannot assume one place for the key.
struct ProtectedArea {                           // 4195 bytes, one record of PROTAREA.DAT
    ShortString<60> Tag;                         //    0  key
    Bool8           FileArea;                    //   61
    Int16LE         Level;                       //   62
    ShortString<26> Locks;                       //   64
    Reserved<4096>  Reserved91;                  //   91
    Link32          Next;                        // 4187
    Link32          Prev;                        // 4191
};
// The odd total of 4195 bytes holds only while no member needs an alignment above one byte, since
// padding would round the size up.
static_assert(sizeof(ProtectedArea) == 4195);
static_assert(offsetof(ProtectedArea, Tag) == 0);
static_assert(offsetof(ProtectedArea, FileArea) == 61);
static_assert(offsetof(ProtectedArea, Level) == 62);
static_assert(offsetof(ProtectedArea, Locks) == 64);
static_assert(offsetof(ProtectedArea, Reserved91) == 91);
static_assert(offsetof(ProtectedArea, Next) == 4187);
static_assert(offsetof(ProtectedArea, Prev) == 4191);

}  // namespace ruvo::store
