/*
 * Carries a print from the printer dialog to the finished job. The runPrintAction overloads narrow
 * down to the last one, which asks for the printer, composes the sides, plays them onto the
 * surface through printSides, releases the surface and then hands the job to the platform. A
 * refused adjustment is reported separately by refusePrint.
 */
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

// Replays the steps in order, since a font size holds for the lines after it until the next one.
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

void printSide(PRINT_SURFACE& surface, const PrintSide& side) { printSides(surface, {side}); }

// Writes all sides as one document, a page each. The first size is set before the document starts;
// an empty list still opens and closes a document, without pages.
void printSides(PRINT_SURFACE& surface, const std::vector<PrintSide>& sides) {
    surface.setUnitTwips();
    if (!sides.empty())
        surface.setFontSize(sides.front().initialFontSize);
    surface.startDocument("PENKO");
    for (size_t i = 0; i < sides.size(); ++i) {
        // Each page starts at its side's size; the first already does.
        if (i > 0)
            surface.setFontSize(sides[i].initialFontSize);
        surface.startPage();
        printSteps(surface, sides[i].steps);
        surface.endPage();
    }
    surface.endDocument();
}

bool runPrintAction(Platform& platform, const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed) {
    return runPrintAction(platform, platform.createPrintSurface(), compose, card, printed);
}

bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<PrintSide()>& compose, const std::string& card,
                    const std::function<void()>& printed) {
    // Capturing compose by reference is fine here, as the wrapper is called before this call
    // returns.
    return runPrintAction(
        platform, std::move(surface),
        [&]() -> std::optional<std::vector<PrintSide>> { return std::vector<PrintSide>{compose()}; }, card, printed);
}

bool runPrintAction(Platform& platform, std::unique_ptr<PRINT_SURFACE> surface,
                    const std::function<std::optional<std::vector<PrintSide>>()>& compose, const std::string& card,
                    const std::function<void()>& printed) {
    // Declared outside the block because both are used after the surface is gone.
    std::string notice;
    std::unique_ptr<PrintJob> job;
    {
        if (!surface->choosePrinter())
            return false;
        // Composing waits until the printer is confirmed and runs before the document starts, so
        // cancelling here leaves nothing begun.
        const std::optional<std::vector<PrintSide>> sides = compose();
        if (!sides)
            return false;
        platform.setPointer(Pointer::Hourglass);
        printSides(*surface, *sides);
        notice = surface->notice();
        // The notice and the job must be taken before the reset destroys the surface they come
        // from.
        job = surface->takeJob();
        surface.reset();
    }
    // The arrow returns before the notice, so the message box does not open under an hourglass.
    platform.setPointer(Pointer::Arrow);
    if (!notice.empty())
        platform.dialogs().messageBox(sj("印刷"), notice, Buttons::Ok, Icon::Information);
    platform.afterPrint(std::move(job), card, printed);
    return true;
}

} // namespace penko
