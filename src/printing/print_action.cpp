#include "printing/print_action.h"

#include "common/codec.h"

namespace penko {

bool refusePrint(Dialogs& dialogs, const std::optional<AdjustmentProblem>& problem) {
    if (!problem)
        return false;
    const Refusal r = refusalFor(*problem);
    dialogs.messageBox(r.caption, r.text, Buttons::Ok, Icon::Stop);
    return true;
}

void printSteps(PRINT_SURFACE& surface, const std::vector<PrintStep>& steps) {
    for (const PrintStep& step : steps) {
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
        case PrintStep::Glyphs:
            surface.placeGlyphs(step.glyphs);
            break;
        }
    }
}

void printSide(PRINT_SURFACE& surface, const PrintSide& side) {
    surface.setUnitTwips();
    surface.setFontSize(side.initialFontSize);
    surface.startDocument("PENKO");
    surface.startPage();
    printSteps(surface, side.steps);
    surface.endPage();
    surface.endDocument();
}

bool runPrintAction(Platform& platform, const std::function<PrintSide()>& compose) {
    return runPrintAction(platform, platform.createPrintSurface(), compose);
}

bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<PrintSide()>& compose) {
    std::string notice;
    {
        if (!surface->choosePrinter())
            return false;
        platform.setPointer(Pointer::Hourglass);
        printSide(*surface, compose());
        notice = surface->notice();
        surface.reset();
    }
    platform.setPointer(Pointer::Arrow);
    if (!notice.empty())
        platform.dialogs().messageBox(sj("印刷"), notice, Buttons::Ok, Icon::Information);
    return true;
}

} // namespace penko
