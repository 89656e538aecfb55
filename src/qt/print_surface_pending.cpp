// TEMPORARY: stands in for the QPrinter surface until it lands; every print
// is cancelled at the printer dialog.
#include "qt/qt_print_surface.h"

namespace penko {

namespace {
class PendingSurface : public PRINT_SURFACE {
public:
    bool choosePrinter() override { return false; }
    void setUnitTwips() override {}
    void setFontSize(int) override {}
    void startDocument(const std::string&) override {}
    void startPage() override {}
    void printLine(const std::vector<std::string>&) override {}
    void printEmptyLine() override {}
    void endPage() override {}
    void endDocument() override {}
};
} // namespace

std::unique_ptr<PRINT_SURFACE> makeQtPrintSurface(QWidget*) { return std::make_unique<PendingSurface>(); }

} // namespace penko
