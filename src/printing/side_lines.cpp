#include "printing/side_lines.h"

namespace penko {

void printSide(PRINT_SURFACE& surface, const PrintSide& side) {
    surface.setUnitTwips();
    surface.setFontSize(side.initialFontSize);
    surface.startDocument("PENKO");
    surface.startPage();
    for (const PrintStep& step : side.steps) {
        switch (step.kind) {
        case PrintStep::FontSize:
            surface.setFontSize(step.size);
            break;
        case PrintStep::Line:
            surface.printLine(step.texts);
            break;
        case PrintStep::EmptyLine:
            surface.printEmptyLine();
            break;
        }
    }
    surface.endPage();
    surface.endDocument();
}

} // namespace penko
