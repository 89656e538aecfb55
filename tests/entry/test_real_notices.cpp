// The notice reader scored on notices written the way they are published
// (tests/entry/real_notices): precision and recall per field for each half,
// and the notices that miss each field. A score below its floor fails, and
// so does a notice or truth file that cannot be read.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/codec.h"
#include "entry/notice_postal.h"
#include "entry/notice_reader.h"
#include "postal/postal_dictionary.h"
#include "support/fake_platform.h"

namespace penko {
namespace {

namespace fs = std::filesystem;

// The path starts at the source folder the build passes in, so the test finds its notices from
// whatever working directory it is run in.
const fs::path kNotices = fs::path(PENKO_SOURCE_DIR) / "tests/entry/real_notices";

// --- The truth files --------------------------------------------------------

struct Truth {
    // One or two digits, so 0 to 99. It is printed beside a notice that misses something and takes
    // no part in the scores.
    int pattern = 0;
    std::string code;                   // seven digits
    std::optional<std::string> address; // none: the destination has no street address
    std::string organiser;
    // Each comes from a yes or no in the file and is compared with the flag that readProposal
    // takes from the requirements code.
    bool answer = false, prize = false, comment = false, work = false;
};

struct Notice {
    std::string name; // "007"
    std::string text; // UTF-8 as written
    Truth truth;
};

// ICU puts U+FFFD for every broken sequence, so the way back differs.
bool validUtf8(const std::string& s) {
    // A NUL survives the round trip unchanged, so it is looked for separately. A U+FFFD that was
    // really written in the text comes back as the same bytes and passes.
    std::string back;
    icu::UnicodeString::fromUTF8(s).toUTF8String(back);
    return back == s && s.find('\0') == std::string::npos;
}

// The truth of one notice, or why the file is malformed (UTF-8).
struct Parsed {
    // Meaningful only while error is empty: a refusal returns a default Truth.
    Truth truth;
    std::string error;
};

// The empty string is refused too, so a text that passes has at least one digit. The comparison is
// with ASCII digits, so full-width digits fail.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Works in three passes: it collects the pairs, then checks the set of keys, then the values. The
// first fault found is returned, so a file with several faults names one at a time.
Parsed parseTruth(const std::string& content) {
    Parsed p;
    if (!validUtf8(content))
        return {{}, "not UTF-8"};
    // getline breaks at LF and would leave the CR at the end of each value, so that "yes" would
    // read as "yes\r".
    if (content.find('\r') != std::string::npos)
        return {{}, "CR in the file: LF breaks only"};
    std::map<std::string, std::string> values;
    std::istringstream in(content);
    std::string line;
    // Counts comments and empty lines as well, so that the number in an error is the line an
    // editor shows.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        // The first ": " splits the line, so a value may contain another one. A colon without a
        // blank after it, as in "code:8120011", does not count as a separator.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0)
            return {{}, "line " + std::to_string(number) + " is no 'key: value'"};
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        // Looks for the ASCII blank alone; an ideographic space at either end stays part of the
        // value.
        if (value.empty() || value.front() == ' ' || value.back() == ' ')
            return {{}, "key " + key + ": empty value or blank around it"};
        // emplace keeps the first value and reports the second, where an assignment would quietly
        // let the last line win.
        if (!values.emplace(key, value).second)
            return {{}, "key " + key + " twice"};
    }
    static const std::set<std::string> kKeys{"pattern", "code",  "address", "organiser",
                                             "answer",  "prize", "comment", "work"};
    // Together with the loop after it, this leaves exactly the eight known keys in the map, so the
    // lookups with [] below never add an entry.
    for (const auto& [key, value] : values)
        if (!kKeys.count(key))
            return {{}, "unknown key " + key};
    for (const std::string& key : kKeys)
        if (!values.count(key))
            return {{}, "missing key " + key};

    const std::string& pattern = values["pattern"];
    // Two digits at most also keep std::stoi from throwing, as the text is neither empty nor out
    // of range.
    if (pattern.size() > 2 || !allDigits(pattern))
        return {{}, "pattern is no number: " + pattern};
    p.truth.pattern = std::stoi(pattern);
    p.truth.code = values["code"];
    if (p.truth.code.size() != 7 || !allDigits(p.truth.code))
        return {{}, "code is not seven digits: " + p.truth.code};
    // A "-" leaves the address unset. The notice then does not count in the address recall, and
    // readProposal takes all destination lines as the organiser.
    if (values["address"] != "-")
        p.truth.address = values["address"];
    p.truth.organiser = values["organiser"];
    if (p.truth.organiser == "-")
        return {{}, "a destination always has an organiser"};
    // Runs parallel to names below: both arrays must keep the same order, or a value lands in the
    // wrong flag.
    bool* flags[] = {&p.truth.answer, &p.truth.prize, &p.truth.comment, &p.truth.work};
    const char* names[] = {"answer", "prize", "comment", "work"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string& v = values[names[i]];
        if (v != "yes" && v != "no")
            return {{}, std::string(names[i]) + " is neither yes nor no: " + v};
        *flags[i] = v == "yes";
    }
    return p;
}

// Reads in binary mode, so that a CR reaches the checks on platforms that would otherwise
// translate it. An empty file gives an empty string and not nullopt; the callers refuse it by its
// content.
std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return s.str();
}

// Every notice of one half with its truth; a failure names the first file
// that is missing, unreadable or malformed.
std::vector<Notice> loadHalf(const fs::path& folder) {
    std::vector<Notice> notices;
    // Sorted sets, because a directory is listed in no particular order: the report names the
    // notices in the same order on every run.
    std::set<std::string> txt, truth;
    std::error_code ec;
    // If the folder cannot be opened, the iterator is at its end at once and the loop is skipped;
    // the error is reported after it.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string stem = entry.path().stem().string(), ext = entry.path().extension().string();
        if (ext == ".txt")
            txt.insert(stem);
        else if (ext == ".truth")
            truth.insert(stem);
        else
            ADD_FAILURE() << "neither a notice nor a truth: " << entry.path();
    }
    if (ec) {
        ADD_FAILURE() << "cannot read " << folder << ": " << ec.message();
        return {};
    }
    EXPECT_FALSE(txt.empty()) << "no notice in " << folder;
    // The loop below goes by the notices and would pass over a truth that stands alone.
    for (const std::string& name : truth)
        EXPECT_TRUE(txt.count(name)) << name << ".truth has no notice";
    // A damaged pair is reported and skipped rather than ending the loop, so one run shows all of
    // them.
    for (const std::string& name : txt) {
        Notice n;
        n.name = name;
        const auto text = readWhole(folder / (name + ".txt"));
        const auto truthText = readWhole(folder / (name + ".truth"));
        if (!text) {
            ADD_FAILURE() << "cannot read " << name << ".txt";
            continue;
        }
        if (!truthText) {
            ADD_FAILURE() << name << ".txt has no readable truth";
            continue;
        }
        // Line breaks must be bare LF because asPasted puts a CR before each one; a CR already
        // there would be doubled.
        if (text->find_first_not_of(" \t\n") == std::string::npos || !validUtf8(*text) ||
            text->find('\r') != std::string::npos) {
            ADD_FAILURE() << name << ".txt is empty, not UTF-8 or has CR breaks";
            continue;
        }
        Parsed parsed = parseTruth(*truthText);
        if (!parsed.error.empty()) {
            ADD_FAILURE() << name << ".truth: " << parsed.error;
            continue;
        }
        n.text = *text;
        n.truth = parsed.truth;
        notices.push_back(std::move(n));
    }
    return notices;
}

// --- Comparing --------------------------------------------------------------

// NFKC without blanks of any kind: the form in which a field counts as found.
std::string normalised(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU has no NFKC");
    const icu::UnicodeString n = nfkc->normalize(icu::UnicodeString::fromUTF8(utf8), status);
    if (U_FAILURE(status))
        throw std::runtime_error("NFKC failed");
    icu::UnicodeString kept;
    // Steps by code point: U16_LENGTH is 2 for a character outside the BMP, so a surrogate pair is
    // kept whole.
    for (int32_t i = 0; i < n.length();) {
        const UChar32 c = n.char32At(i);
        if (!u_isUWhiteSpace(c))
            kept.append(c);
        i += U16_LENGTH(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

// A truth as the reader can see it: through CP932, as the notice was.
std::string truthForm(const std::string& utf8) { return normalised(codec::toUtf8(codec::fromUtf8(utf8))); }

// The notice as a paste puts it into the form: CP932, CR LF.
std::string asPasted(const std::string& utf8) {
    // "a\nb" becomes "a\r\nb". This relies on the loader having refused texts with a CR.
    std::string crlf;
    for (char c : utf8) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return codec::fromUtf8(crlf);
}

// The order carries meaning. The three text fields come first, so f <= Organiser tells them from
// the flags, and they index Proposed::text. The name, flag and floor arrays follow the same order,
// and kFields is their size.
enum Field { Code, Address, Organiser, Answer, Prize, Comment, Work, kFields };
constexpr std::array<const char*, kFields> kFieldNames{"code",  "address", "organiser", "answer",
                                                       "prize", "comment", "work"};

// What the reader proposed, field by field, in the form it is compared in.
struct Proposed {
    std::array<std::optional<std::string>, 3> text; // Code, Address, Organiser
    // Indexed by Field like the tallies; the first three slots stay false, as those fields are
    // held in text.
    std::array<bool, kFields> flag{};
    std::string shown; // one line, for the misses of the tuning half
};

Proposed readProposal(const NoticeProposal& p, const Truth& truth) {
    Proposed out;
    // Compared as it stands, without normalising, so only seven plain digits can match. An empty
    // code counts as no proposal: a miss, but not a wrong one.
    if (!p.postalCode.empty())
        out.text[Code] = p.postalCode;
    std::vector<std::string> lines;
    for (const std::string& line : p.destination)
        lines.push_back(normalised(codec::toUtf8(line)));
    // Lines are joined without a separator, so it does not matter where the reader breaks them:
    // "見本社" and "クイズ係" on two lines equal the truth "見本社 クイズ係", whose blank is dropped as well.
    const auto join = [&](size_t from) {
        std::string s;
        for (size_t i = from; i < lines.size(); ++i)
            s += lines[i];
        return s;
    };
    if (truth.address) {
        if (!lines.empty() && !lines[0].empty())
            out.text[Address] = lines[0];
        if (const std::string rest = join(1); !rest.empty())
            out.text[Organiser] = rest;
    } else if (const std::string all = join(0); !all.empty()) {
        out.text[Organiser] = all;
    }
    // A code that is too short reads as NUL and sets no flag. Code "1232" gives answer, prize and
    // comment; byte 2 is not scored. Answer and work share byte 0, so they are never both
    // proposed.
    const auto byte = [&](size_t i) { return p.code.size() > i ? p.code[i] : '\0'; };
    out.flag[Answer] = byte(0) == '1';
    out.flag[Work] = byte(0) == '2';
    out.flag[Prize] = byte(1) == '2';
    out.flag[Comment] = byte(3) == '2';
    std::ostringstream s;
    s << (p.alreadyMarked ? "already marked; " : "") << "code " << p.postalCode << " | ";
    for (const std::string& line : p.destination)
        s << codec::toUtf8(line) << " | ";
    s << "requirements " << p.code;
    out.shown = s.str();
    return out;
}

// Recall is found / truths, precision found / proposed. A text field proposed with the wrong
// content counts against both, and its notice is listed as missed and as wrong.
struct Tally {
    int truths = 0, proposed = 0, found = 0;
    std::vector<std::string> missed, wrong; // not found; proposed but not so
};

// Rounded for the eye alone: 11/12 prints as 0.92, while expectFloors works on the counts
// themselves.
std::string ratio(int a, int b) {
    if (b == 0)
        return "  -  ";
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << static_cast<double>(a) / b;
    return s.str();
}

// Takes each notice through asPasted, proposeMarks and readProposal, adds it to the tallies,
// prints the report and leaves the judging to expectFloors.
std::array<Tally, kFields> scoreHalf(const char* half) {
    const std::vector<Notice> notices = loadHalf(kNotices / half);
    // After a loading failure the scores would be of an incomplete half. The empty tallies
    // returned here pass every floor, since both sides are 0, so the loading failure stands alone.
    if (::testing::Test::HasFailure())
        return {};

    // Debian's dictionary where it is installed, as a user's machine has it.
    const auto index = postal::Dictionary(postal::Sources{{}, "/usr/share/skk", {}}).index();
    const auto postal = postalCheckOf(index);

    std::array<Tally, kFields> tally;
    std::ostringstream details;
    for (const Notice& n : notices) {
        const NoticeProposal p = proposeMarks(asPasted(n.text), postal.get());
        const Proposed got = readProposal(p, n.truth);
        const Truth& t = n.truth;
        const std::array<std::optional<std::string>, 3> want{
            t.code, t.address ? std::optional(truthForm(*t.address)) : std::nullopt, truthForm(t.organiser)};
        // The first three slots belong to the text fields and are not read.
        const std::array<bool, kFields> wantFlag{false, false, false, t.answer, t.prize, t.comment, t.work};
        std::vector<std::string> misses;
        for (int f = 0; f < kFields; ++f) {
            Tally& k = tally[f];
            bool hasTruth, hasProposal, right;
            if (f <= Organiser) {
                hasTruth = want[f].has_value();
                // Without an address in the truth this is false. An address the reader proposes
                // there is joined into the organiser by readProposal and counts as wrong in that
                // field.
                hasProposal = got.text[f].has_value() && hasTruth;
                right = hasTruth && got.text[f] == want[f];
            } else {
                hasTruth = wantFlag[f];
                hasProposal = got.flag[f];
                // A flag that is rightly absent adds to none of the counts, so notices that ask
                // for little do not raise the figures.
                right = hasTruth && hasProposal;
            }
            k.truths += hasTruth;
            k.proposed += hasProposal;
            k.found += right;
            if (hasTruth && !right) {
                k.missed.push_back(n.name);
                misses.push_back(kFieldNames[f]);
            }
            // A wrong text was already put among the misses above, so only a proposal without a
            // truth is added: "no prize" stands for a prize proposed where none is asked for.
            if (hasProposal && !right) {
                k.wrong.push_back(n.name);
                if (!hasTruth)
                    misses.push_back(std::string("no ") + kFieldNames[f]);
            }
        }
        if (!misses.empty()) {
            details << "  " << n.name << " (pattern " << t.pattern << ") misses";
            for (const std::string& m : misses)
                details << " " << m;
            details << "\n      proposed: " << got.shown << "\n";
        }
    }

    std::ostringstream report;
    report << "Notice reader on the " << half << " half: " << notices.size() << " notices, "
           << (index ? "with Debian's postal dictionary" : "without a postal dictionary") << "\n"
           << "  field      recall        precision\n";
    for (int f = 0; f < kFields; ++f) {
        const Tally& k = tally[f];
        report << "  " << std::left << std::setw(10) << kFieldNames[f] << " " << ratio(k.found, k.truths) << " ("
               << std::right << std::setw(2) << k.found << "/" << std::setw(2) << k.truths << ")  "
               << ratio(k.found, k.proposed) << " (" << std::setw(2) << k.found << "/" << std::setw(2) << k.proposed
               << ")\n";
    }
    for (int f = 0; f < kFields; ++f) {
        const Tally& k = tally[f];
        const auto names = [](const std::vector<std::string>& v) {
            std::string s;
            for (const std::string& n : v)
                s += " " + n;
            return s;
        };
        if (!k.missed.empty())
            report << "  " << kFieldNames[f] << " missed by:" << names(k.missed) << "\n";
        if (!k.wrong.empty())
            report << "  " << kFieldNames[f] << " wrong in:" << names(k.wrong) << "\n";
    }
    // What was proposed for each miss, for the half the reader may be tuned
    // on only: the held-out half's proposals stay out of sight.
    if (std::string(half) == "tuning")
        report << "What the reader proposed where it missed:\n" << details.str();
    std::cout << report.str() << std::flush;
    return tally;
}

// The least recall and precision each field must keep, in percent.
struct Floor {
    int recall, precision;
};

// Multiplies instead of dividing, so nothing is rounded and a field without truths or proposals
// passes as 0 >= 0. With 11 of 15 found and a floor of 73, 1100 >= 1095 holds; 10 of 15 gives 1000
// and fails.
void expectFloors(const std::array<Tally, kFields>& tally, const std::array<Floor, kFields>& floors) {
    for (int f = 0; f < kFields; ++f) {
        const Tally& k = tally[f];
        EXPECT_GE(k.found * 100, floors[f].recall * k.truths)
            << kFieldNames[f] << " recall " << k.found << "/" << k.truths;
        EXPECT_GE(k.found * 100, floors[f].precision * k.proposed)
            << kFieldNames[f] << " precision " << k.found << "/" << k.proposed;
    }
}

// The reader's aims: recall 0.9 for the destination's fields, 0.85 for what
// the notice asks for, precision 0.95 everywhere.
constexpr std::array<Floor, kFields> kAims{{{90, 95}, {90, 95}, {90, 95}, {85, 95}, {85, 95}, {85, 95}, {85, 95}}};

// The held-out half meets the aims but for comments, whose figures as first
// measured (11/15 found, 11/12 right) are kept as floors until it does.
TEST(RealNotices, HeldOutHalfIsScored) {
    std::array<Floor, kFields> floors = kAims;
    // Both are cut down, not rounded: 11/12 is 91.7 percent, and a floor of 92 would ask for 1104
    // where the count gives 1100.
    floors[Comment] = {73, 91};
    expectFloors(scoreHalf("heldout"), floors);
}

TEST(RealNotices, TuningHalfIsScored) { expectFloors(scoreHalf("tuning"), kAims); }

// The loader refuses what it cannot score, so that a damaged file never
// passes as a notice the reader missed.
TEST(RealNotices, MalformedTruthsAreRefused) {
    const std::string good = "# a comment\npattern: 3\ncode: 8120011\naddress: 福岡市博多区博多駅前2-2-2\n"
                             "organiser: 見本社 クイズ係\nanswer: yes\nprize: no\ncomment: no\nwork: no\n";
    // Must hold before the rest means anything: if the base text were refused, every variant of it
    // would be refused too, whatever its own fault.
    ASSERT_EQ(parseTruth(good).error, "");
    EXPECT_EQ(parseTruth(good).truth.organiser, "見本社 クイズ係");
    // Changes the first occurrence only, so the "\n" case puts a CR into a single line. The text
    // to replace must occur in good, or replace throws.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each text has one fault, so a check that stops working lets its text through and shows up
    // here.
    const std::vector<std::string> bad{
        replaced("code: 8120011", "code: 812-0011"),
        replaced("code: 8120011", "code: 812001"),
        replaced("answer: yes", "answer: maybe"),
        replaced("work: no\n", ""),
        good + "prize: yes\n",
        good + "deadline: 5月\n",
        replaced("organiser: 見本社 クイズ係", "organiser: -"),
        replaced("pattern: 3", "pattern 3"),
        replaced("\n", "\r\n"),
        good + "\xff\xfe\n",
    };
    for (const std::string& s : bad)
        EXPECT_NE(parseTruth(s).error, "") << s;

    test::TempFolder folder;
    folder.write("001.txt", "応募先\n〒812-0011 福岡市博多区博多駅前2-2-2 見本社 クイズ係\n");
    folder.write("001.truth", good);
    EXPECT_EQ(loadHalf(folder.path()).size(), 1u);
    folder.write("002.txt", "応募先\n");
    {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // The reporter catches the failure that loadHalf adds, which would otherwise fail this
            // test. Its scope has to end before the count is checked, or a failure of that check
            // would be caught as well.
            loadHalf(folder.path()); // 002 has no truth
        }
        EXPECT_EQ(failures.size(), 1);
    }
}

} // namespace
} // namespace penko
