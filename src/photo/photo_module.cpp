// The photo reader as a module the program loads on first use, so that
// OpenCV and what it pulls in cost nothing at start-up.
#include <exception>

#include "photo/sheet_photo.h"

extern "C" __attribute__((visibility("default"))) int penko_read_test_sheet(const penko::photo::Picture* picture,
                                                                            const penko::photo::SheetMarks* marks,
                                                                            penko::photo::Reading* reading) {
    try {
        *reading = penko::photo::readTestSheet(*picture, *marks);
        return 0;
    } catch (const std::exception&) {
        return 1; // OpenCV's own errors, or no memory: not measured
    }
}
