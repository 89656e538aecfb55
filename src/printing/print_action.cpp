#include "printing/print_action.h"

namespace penko {

bool refusePrint(Dialogs& dialogs, const std::optional<AdjustmentProblem>& problem) {
    if (!problem)
        return false;
    const Refusal r = refusalFor(*problem);
    dialogs.messageBox(r.caption, r.text, Buttons::Ok, Icon::Stop);
    return true;
}

bool runPrintAction(Platform& platform, const std::function<PrintSide()>& compose) {
    {
        std::unique_ptr<PRINT_SURFACE> surface = platform.createPrintSurface();
        if (!surface->choosePrinter())
            return false;
        platform.setPointer(Pointer::Hourglass);
        printSide(*surface, compose());
    }
    platform.setPointer(Pointer::Arrow);
    return true;
}

} // namespace penko
