#pragma once
// The notice reader: for a notice without marks (copied from a web page, a
// magazine or a leaflet), the marked entry text that the text analysis reads,
// proposed from the notice's plain prose. It never invents a value: what it
// cannot find stays unmarked, and the analysis then says what is left to write.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penko {

// What the postal dictionary says about a destination. The reader asks only
// this, so it works with whichever dictionary is installed, or none.
class PostalCheck {
public:
    virtual ~PostalCheck() = default;
    // code7 is seven single-byte digits; texts are Shift-JIS.
    virtual bool knowsCode(std::string_view code7) const = 0;
    // The address (its lines joined) begins with one of the code's areas.
    virtual bool addressFits(std::string_view code7, std::string_view address) const = 0;
    // For a business or post-office-box code: the business's name stands in line.
    virtual bool namesBusiness(std::string_view code7, std::string_view line) const = 0;
    // The whole destination: its address fits (the lines joined), or one
    // line names the code's business. A dictionary that compares the lines
    // its own way answers this itself.
    virtual bool fitsLines(std::string_view code7, const std::vector<std::string>& lines) const;
    // The codes (seven digits) of the areas the address begins with, none
    // when the dictionary cannot tell.
    virtual std::vector<std::string> codesOfAddress(std::string_view address) const;
};

// A destination the dictionary accepts: a known code whose area fits the
// address, or whose business is named in one of the lines. Without a
// dictionary (null) every destination passes unchecked. The reader takes
// this as evidence only: it never drops a code the dictionary does not know.
bool postalConfirms(const PostalCheck* postal, std::string_view code7, const std::vector<std::string>& lines);

enum class NoticeField { Answer, Destination, Requirements };

struct NoticeProposal {
    // The text's marks already work as the analysis's own: nothing is proposed
    // and text is the input unchanged.
    bool alreadyMarked = false;
    std::string text; // the marked text, CR LF between lines
    // Lines of text (numbered from 0) that carry a found piece, its marker
    // line included, for the check to show.
    struct MarkedLine {
        size_t line;
        NoticeField field;
        bool operator==(const MarkedLine&) const = default;
    };
    std::vector<MarkedLine> marked;
    // What was found, as the marks say it.
    std::string postalCode;               // seven single-byte digits, or empty
    std::vector<std::string> destination; // address and organiser lines, at most 4
    std::optional<std::string> answer;
    std::string code; // the requirements code's four bytes, or empty when no block
    // Particulars the notice asks for that no item set holds ("メールアドレス").
    std::vector<std::string> unheldParticulars;
    // What the check should tell the user (Shift-JIS sentences).
    std::vector<std::string> notes;
};

// "Already work" as in a full-auto file: the analysis itself reads a
// destination (a postal code and an address under it), an answer or a
// requirements code from the text, and the reader would add nothing to them.
// Mark-like headings followed by prose do not count. The dictionary, when
// given, judges the destinations the reader would propose.
bool hasWorkingMarks(std::string_view text, const PostalCheck* postal = nullptr);

// text is Shift-JIS with CR LF breaks (a lone LF counts as a break too).
NoticeProposal proposeMarks(std::string_view text, const PostalCheck* postal);

// The message for a text whose marks already work.
const std::string& alreadyMarkedMessage();

} // namespace penko
