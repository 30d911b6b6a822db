/*
 * Turns the text of one AREAS.BBS into lines for Squish, going over the same parts twice. Plan has
 * to run before Convert: Learn gathers the tags of each part on the threads, Sort marks on the
 * threads which areas are defined already or come again, and Join then merges repeated areas on
 * the calling thread. Convert reads the lines once more, pairs them with the stored areas by
 * counting, and hands the results on in file order. From then on the states and joined areas are
 * only read, so the threads share them without a lock; the pool of line buffers has its own.
 */
#include "bbslift/lift_run.h"

#include <algorithm>

#include "bbslift/in_order.h"
#include "runtime/locale.h"
#include "runtime/strings.h"

namespace ruvo::bbslift {

using runtime::Shown;

namespace {

// Parts of the text a thread may be ahead of the writer: enough to keep every thread busy.
constexpr std::size_t PartsAhead = 64;

// The tag as it is written and looked up.
std::string_view TagWord(std::string_view tag) { return tag.substr(0, runtime::MaxTextLength - 1); }

// Which share of the run's tags a hash falls in: bits that neither the slot of a tag set nor
// its check use.
unsigned ShareOf(std::uint64_t hash, unsigned shares) { return static_cast<unsigned>((hash >> 32) & 0xFF) % shares; }

}  // namespace

// The separator starts as a space and becomes "; " after the first item. With a lead and two lost
// nodes the result reads: Area `NEWS': given twice, its lines joined; node list longer than 255
// characters, 2 addresses left out.
std::string NotesLine(std::string_view tag, const AreaNotes& notes, std::string_view lead) {
    std::string line = "Area `" + Shown(tag) + "':";
    const char* sep = " ";
    const auto item = [&line, &sep](std::string_view text) {
        line.append(sep).append(text);
        sep = "; ";
    };
    if (!lead.empty()) item(lead);
    if (!notes.LeftOut.empty()) {
        std::string words = "left out what is neither an address nor a switch:";
        for (std::string_view word : notes.LeftOut) words.append(" ").append(Shown(word));
        item(words);
    }
    if (!notes.NoStart.empty()) {
        std::string words;
        for (std::string_view word : notes.NoStart) words.append(" ").append(Shown(word));
        item("written as typed, but the addresses after it do not start from it, since it names no address "
             "(each part 0 to 65535):" + words);
    }
    if (notes.LostNodes > 0)
        item("node list longer than 255 characters, " + std::to_string(notes.LostNodes) +
             (notes.LostNodes == 1 ? " address" : " addresses") + " left out");
    if (notes.LongPath > 0)
        item("path of " + std::to_string(notes.LongPath) + " characters, longer than Squish reads (" +
             std::to_string(SquishWordBuffer - 1) + ")");
    return line + ".";
}

AreasLift::AreasLift(std::string_view text, const FirstLine& first, const LineFormat& format, const TagSet& known,
                     std::string name, Workers& workers)
    : text_(text), first_(first), format_(format), known_(known), name_(std::move(name)), workers_(workers) {
    const std::vector<std::size_t> starts = LineChunks(text_, ChunkBytes);
    // A text of fewer than four parts keeps its tags in one share, so a single set holds them and
    // Sort runs once.
    shares_ = starts.size() < 4 ? 1 : workers_.Threads();
    parts_.resize(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        parts_[k].Begin = starts[k];
        parts_[k].End = k + 1 < starts.size() ? starts[k + 1] : text_.size();
    }
}

// Writes only to its own part, so several parts can be learned at once without a lock. What it
// counts starts at zero for each part; Plan adds the first line number and first area id when the
// counts of the parts before are known.
void AreasLift::Learn(Part& part) const {
    const std::string_view text = text_.substr(0, part.End);
    // Room for as many areas as short lines would give, so that a part grows its lists seldom.
    const std::size_t guess = (part.End - part.Begin) / 48 + 16;
    part.Areas.reserve(guess);
    part.Tags.reserve(guess * 16);
    part.Shares.resize(shares_);
    std::string_view line;
    // The start of a line is kept before NextLine moves on. It is an offset into the whole text,
    // not into the part, because Join goes back to the line with it; that is why the text is cut
    // at its end only.
    for (std::size_t at = part.Begin, start = at; NextLine(text, at, line); start = at) {
        ++part.Lines;
        const AreaWords words = SplitAreaLine(line);
        if (KindOf(words, start, first_) != LineKind::Area) continue;
        const std::string_view tag = TagWord(words.Tag);
        // An offset is stored rather than a pointer, since the string may move when a later tag
        // makes it grow.
        const std::size_t offset = part.Tags.size();
        part.Tags.resize(offset + tag.size());
        runtime::PutUpperCase(part.Tags.data() + offset, tag);
        const std::string_view upper(part.Tags.data() + offset, tag.size());
        const std::uint64_t hash = TagSet::HashOf(upper);
        // The area is added just below, so the size before that is its index. Each share thus
        // lists its areas in the order of the file.
        part.Shares[ShareOf(hash, shares_)].push_back(static_cast<std::uint32_t>(part.Areas.size()));
        part.Areas.push_back({start, static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(tag.size()),
                              Status::Append, hash});
    }
}

// Equal tags have equal hashes and so land in the same share, which lets each share be searched on
// its own. Threads on different shares write the states of different areas, so they need no lock.
// Walking the parts from the first on makes the first line of a tag the one that enters the set.
void AreasLift::Sort(unsigned share, TagSet& seen, std::vector<std::pair<std::uint32_t, std::uint32_t>>& again) {
    std::size_t count = 0, length = 0;
    for (const Part& part : parts_) {
        count += part.Shares[share].size();
        length += part.Tags.size();
    }
    // The second argument is an average tag length, rounded up past the division. With 4 shares,
    // 1000 tags in this one and 40000 bytes of tags in all, it is 40000 / 4000 + 1 = 11. The max
    // keeps an empty share from dividing by zero.
    seen.Reserve(count, length / std::max<std::size_t>(1, count * shares_) + 1);
    // The slot of a tag is asked for a few tags before it is needed: in a set of a hundred
    // thousand tags it is seldom in the cache.
    constexpr std::size_t Lead = 8;
    for (Part& part : parts_) {
        const std::vector<std::uint32_t>& mine = part.Shares[share];
        for (std::size_t j = 0; j < std::min(Lead, mine.size()); ++j) seen.Prefetch(part.Areas[mine[j]].Hash);
        for (std::size_t j = 0; j < mine.size(); ++j) {
            if (j + Lead < mine.size()) seen.Prefetch(part.Areas[mine[j + Lead]].Hash);
            Area& a = part.Areas[mine[j]];
            const std::string_view tag = part.TagOf(a);
            // A tag of the Squish file never enters the set, so each of its lines becomes Defined
            // and none of them is joined with another.
            if (known_.ContainsUpper(tag, a.Hash)) {
                a.State = Status::Defined;
                continue;
            }
            // The id numbers the areas through the whole file. When the tag is in the set already,
            // the value that comes back is the id of its first line, and the pair goes to Join.
            const std::uint32_t id = part.FirstArea + mine[j];
            const TagSet::Inserted in = seen.InsertUpper(tag, a.Hash, id);
            if (in.Added) continue;
            a.State = Status::Later;
            again.emplace_back(in.Value, id);
        }
    }
}

void AreasLift::Plan() {
    const auto all = [](std::size_t) { return true; };
    // With the number of parts as the distance ahead, no thread waits for room. InOrder returns
    // after the threads have left the job, so the counts can be read here without a lock.
    workers_.InOrder(parts_.size(), parts_.size(), [this](std::size_t k) { Learn(parts_[k]); }, all);
    std::size_t lines = 0;
    std::uint32_t areas = 0;
    // Running sums: if the first two parts have 700 and 650 lines, the parts start at line numbers
    // 1, 701 and 1351. The area ids start at 0 and add up the same way. Sort needs them, so this
    // comes before it.
    for (Part& part : parts_) {
        part.FirstNumber = lines + 1;
        part.FirstArea = areas;
        lines += part.Lines;
        areas += static_cast<std::uint32_t>(part.Areas.size());
    }
    // The first line of a tag is the one that counts, so each tag is looked for in the order of
    // the file; the tags fall into shares by their hash, one share to a thread.
    const unsigned shares = shares_;
    struct alignas(64) Share {  // a cache line of its own, for the thread that fills it
        TagSet Seen;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Again;  // (first, later) of a tag
    };
    std::vector<Share> share(shares);
    workers_.InOrder(shares, shares,
                      [&](std::size_t k) { Sort(static_cast<unsigned>(k), share[k].Seen, share[k].Again); }, all);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (const Share& s : share) pairs.insert(pairs.end(), s.Again.begin(), s.Again.end());
    // The pairs arrive share by share. Sorting brings those of one first area together, with the
    // later lines in file order: (3,9), (3,20), (5,7) give Join(3, {9, 20}) and Join(5, {7}).
    std::sort(pairs.begin(), pairs.end());
    for (std::size_t i = 0; i < pairs.size();) {
        std::vector<std::uint32_t> later;
        std::size_t j = i;
        for (; j < pairs.size() && pairs[j].first == pairs[i].first; ++j) later.push_back(pairs[j].second);
        Join(pairs[i].first, later);
        i = j;
    }
    for (const Part& part : parts_)
        for (const Area& a : part.Areas)
            if (a.State == Status::Append || a.State == Status::JoinedFirst) {
                appends_ = true;
                return;
            }
}

AreasLift::Area& AreasLift::AreaOf(std::uint32_t id, const Part** part) {
    // Finds the first part that starts after id and steps back one. A part without areas has the
    // same FirstArea as the next: with starts 0, 10, 10, 25, id 10 leads to the third part, which
    // holds it. The first part starts at 0, so there is always one to step back to.
    auto after = std::upper_bound(parts_.begin(), parts_.end(), id,
                                  [](std::uint32_t n, const Part& p) { return n < p.FirstArea; });
    Part& p = *(after - 1);
    if (part) *part = &p;
    return p.Areas[id - p.FirstArea];
}

// Runs on the calling thread between the two passes, so it may change the map freely. Each later
// line is compared with the area joined so far; one with another path or other switches adds
// nothing and gets only a note.
void AreasLift::Join(std::uint32_t first, const std::vector<std::uint32_t>& later) {
    const auto lineAt = [this](std::size_t at) {
        std::string_view line;
        NextLine(text_, at, line);
        return SplitAreaLine(line);
    };
    const Part* part = nullptr;
    Area& area = AreaOf(first, &part);
    const std::string_view tag = part->TagOf(area);
    AreaConverter converter(format_);
    AreaParts joined, other;
    AreaNotes firstNotes;
    converter.Read(lineAt(area.Line), joined, firstNotes);
    struct Said {
        std::uint32_t Id;
        AreaNotes Notes;
        std::string_view Lead;
        std::size_t From = 0, Added = 0;  // the addresses it added, by their place in the joined list
    };
    std::vector<Said> said;
    // Taken before any line is joined, so that the first line's own addresses can be told from
    // those added to it.
    const std::size_t own = joined.Nodes.size();
    for (std::uint32_t id : later) {
        Said s{id, {}, {}};
        converter.Read(lineAt(AreaOf(id).Line), other, s.Notes);
        if (!joined.SamePath(other)) {
            s.Lead = "given twice, not joined: another path";
        } else if (!joined.SameSwitches(other)) {
            s.Lead = "given twice, not joined: other switches";
        } else {
            s.Lead = "given twice, its lines joined";
            s.From = joined.Nodes.size();
            s.Added = joined.Join(other);
        }
        said.push_back(std::move(s));
    }
    // This reference stays valid while entries for the later lines are added below, because an
    // unordered_map does not move its elements when it grows.
    Joined& j = joined_[first];
    converter.Write(joined, tag, j.Lines, firstNotes);
    // The room of 255 characters keeps the addresses up to kept: what falls past it is said with
    // the line that gave it.
    const std::size_t kept = joined.Nodes.size() - firstNotes.LostNodes;
    // Counts how many of the addresses at from onwards lie past kept. With 100 joined and 10 lost,
    // kept is 90: the first line's own 80 lose none, and 20 added from place 80 lose 20 - min(20,
    // 10) = 10. The test before the subtraction keeps the unsigned value from wrapping.
    const auto lostOf = [kept](std::size_t from, std::size_t count) {
        return count - std::min(count, kept > from ? kept - from : 0);
    };
    firstNotes.LostNodes = lostOf(0, own);
    if (firstNotes.Any()) j.Note = NotesLine(tag, firstNotes);
    for (Said& s : said) {
        // A line that was not joined has From and Added at 0, so its count becomes 0.
        s.Notes.LostNodes = lostOf(s.From, s.Added);
        joined_[s.Id].Note = NotesLine(tag, s.Notes, s.Lead);
    }
    area.State = Status::JoinedFirst;
}

// Called on any thread that converts a part. An empty string is returned when none is waiting, and
// the caller's reserve then allocates it.
std::string AreasLift::Room() {
    std::lock_guard lock(roomLock_);
    if (room_.empty()) return {};
    std::string room = std::move(room_.back());
    room_.pop_back();
    return room;
}

// Clearing keeps the capacity, which is what makes the string worth keeping.
void AreasLift::GiveBack(std::string&& room) {
    room.clear();
    std::lock_guard lock(roomLock_);
    room_.push_back(std::move(room));
}

void AreasLift::ConvertPart(const Part& part, LiftPart& out) {
    AreaConverter converter(format_);
    out.Lines = Room();
    // The lines of a part are about twice its bytes; room for more than that is seldom outgrown.
    out.Lines.reserve(2 * (part.End - part.Begin) + 4096);
    AreaNotes notes;
    std::size_t number = part.FirstNumber, index = 0;
    const auto say = [&out, &number, this](std::string_view text) {
        out.Notes.append(name_).append(":").append(std::to_string(number)).append(": ").append(text).append("\n");
        ++out.Counts.Named;
    };
    const std::string_view text = text_.substr(0, part.End);
    std::string_view line;
    for (std::size_t at = part.Begin, start = at; NextLine(text, at, line); start = at, ++number) {
        const AreaWords words = SplitAreaLine(line);
        const LineKind kind = KindOf(words, start, first_);
        if (kind == LineKind::ControlInTag)
            say("the tag `" + Shown(words.Tag) + "' holds a control character, so the line gives no area: left out.");
        if (kind == LineKind::ControlInPath)
            say("Area `" + Shown(words.Tag) + "': its path `" + Shown(words.Path) +
                "' holds a control character, which Squish would end the line at: left out.");
        if (kind != LineKind::Area) continue;
        const std::uint32_t id = part.FirstArea + static_cast<std::uint32_t>(index);
        // The index moves only for lines of kind Area, by the same KindOf test that Learn made. If
        // the two passes judged a line differently, every area after it in the part would be taken
        // for another.
        const Area& a = part.Areas[index++];
        const std::string_view tag = part.TagOf(a);
        switch (a.State) {
        case Status::Append:
            converter.Convert(words, tag, out.Lines, notes);
            ++out.Counts.Appended;
            out.LastTag.assign(tag);
            if (notes.Any()) say(NotesLine(tag, notes));
            break;
        case Status::Defined:
            ++out.Counts.Defined;
            say(NotesLine(tag, {}, "already defined, not appended again"));
            break;
        case Status::JoinedFirst:
        case Status::Later: {
            // Join made an entry for the first line and for each later one, so at finds it; unlike
            // the [] operator it never inserts, which matters while other threads read the map.
            // Lines is empty for a later line, so only its note comes out here.
            const Joined& j = joined_.at(id);
            out.Lines.append(j.Lines);
            if (a.State == Status::JoinedFirst) {
                ++out.Counts.Appended;
                out.LastTag.assign(tag);
            }
            if (!j.Note.empty()) say(j.Note);
            break;
        }
        }
    }
}

// Each result slot is filled by one thread and read by the calling thread after that part is
// finished. The return value is that of InOrder, false when take ended the run.
bool AreasLift::Convert(const std::function<bool(LiftPart&)>& take) {
    std::vector<LiftPart> results(parts_.size());
    return workers_.InOrder(parts_.size(), PartsAhead,
                   [this, &results](std::size_t k) { ConvertPart(parts_[k], results[k]); },
                   [this, &results, &take](std::size_t k) {
                       const bool on = take(results[k]);
                       // The buffer goes back to the pool before the slot is reset, and also when
                       // take ended the run. The reset releases the notes, so that memory does not
                       // grow with the parts already handed on.
                       GiveBack(std::move(results[k].Lines));
                       results[k] = LiftPart();
                       return on;
                   });
}

}  // namespace ruvo::bbslift
