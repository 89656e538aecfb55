#pragma once
// The surface of one print action. Created per action and destroyed at its end;
// destroying it while a document is open aborts that job.
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"

namespace penko {

// A glyph of the print face placed by a layout of its own (the vertical
// address side): the glyph's origin, the left end of its baseline, in twips
// from the printable area's top-left.
struct PlacedGlyph {
    std::string text; // the character(s) it stands for, CP932
    int points = 0;
    double left = 0, baseline = 0;
    unsigned glyph = 0; // the face's glyph index, as shaping chose it
    int column = 0;     // which column of the layout, from 0
    bool operator==(const PlacedGlyph&) const = default;
};

class PRINT_SURFACE {
public:
    virtual ~PRINT_SURFACE() = default;
    // The system print dialog; true when the user confirms.
    virtual bool choosePrinter() = 0;
    virtual void setUnitTwips() = 0;
    // Size in whole points; the line height follows the size.
    virtual void setFontSize(int points) = 0;
    virtual void startDocument(const std::string& name) = 0;
    virtual void startPage() = 0;
    // Texts drawn one after the other from the current position; then X
    // returns to 0 and Y moves down one line. A CR LF inside a text continues
    // at X = 0 one line lower.
    virtual void printLine(const std::vector<std::string>& texts) = 0;
    virtual void printEmptyLine() = 0;
    // Glyphs at the places given; the current position does not move.
    virtual void placeGlyphs(const std::vector<PlacedGlyph>& glyphs) = 0;
    virtual void endPage() = 0;
    virtual void endDocument() = 0;
    // After endDocument: a notice for the user about a job that was handed
    // over but will not come out at once (Shift-JIS), else empty.
    virtual std::string notice() const { return {}; }
    // After endDocument: the job handed to a spooler, to be followed; none
    // when the print went elsewhere (a file) or was followed already.
    virtual std::unique_ptr<PrintJob> takeJob() { return nullptr; }
};

} // namespace penko
