// The p.CFG reader on arbitrary bytes: always 24 fields at their widths.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t items = 0;
    penko::PROFILE_REC_T rec = penko::readProfileItems(std::string_view(reinterpret_cast<const char*>(data), size), items);
    if (items > 24 || rec.bytes().size() != penko::PROFILE_REC_T::kRecordBytes)
        std::abort();
    return 0;
}
