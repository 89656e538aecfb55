#include "printing/print_action.h"

#include "common/codec.h"

namespace penko {

std::string cardName(const std::string& button, const std::string& addressee) {
    return button + sj("（") + addressee + sj("）");
}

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

bool runPrintAction(Platform& platform, const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed) {
    return runPrintAction(platform, platform.createPrintSurface(), compose, card, printed);
}

bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed) {
    std::string notice;
    std::unique_ptr<PrintJob> job;
    {
        if (!surface->choosePrinter())
            return false;
        platform.setPointer(Pointer::Hourglass);
        printSide(*surface, compose());
        notice = surface->notice();
        job = surface->takeJob();
        surface.reset();
    }
    platform.setPointer(Pointer::Arrow);
    if (!notice.empty())
        platform.dialogs().messageBox(sj("印刷"), notice, Buttons::Ok, Icon::Information);
    platform.afterPrint(std::move(job), card, printed);
    return true;
}

} // namespace penko
