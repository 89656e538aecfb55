#pragma once
// The data-file subsystem's own texts (captions, messages, dialog titles), in
// Shift-JIS, converted once.
#include <string>

namespace penko::datafiles {

struct Texts {
    std::string fileFilter;
    std::string singleTitle;
    std::string fullAutoTitle;
    std::string tooLargeCaption, tooLargeText;
    std::string notFullAutoCaption, notFullAutoText;
    std::string endCaption, endText;
    std::string manualCaption, manualText;
};

const Texts& texts();

} // namespace penko::datafiles
