#pragma once
// The sender's profile: the 24 fixed-width fields read from "p.CFG".
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace penko {

struct PROFILE_REC_T {
    std::string SENDER_NAME, SENDER_ZIP, SENDER_ADDR1, SENDER_ADDR2, SENDER_ADDR3, SENDER_TEL, SENDER_SEX, SENDER_AGE,
        SENDER_JOB, SENDER_NATION, FONT_TOP, FONT_ZIP, FONT_ADDR, LINES_TOP, LINES_GAP, ADDR_INDENT, ZIP_GAP2, ZIP_GAP3,
        ZIP_GAP4, ZIP_GAP5, ZIP_INDENT, ZIP_GAP6, ZIP_GAP7, RESERVED;

    struct Field {
        const char* name;
        size_t width;
        std::string PROFILE_REC_T::*member;
    };
    static const std::array<Field, 24> fields;
    static constexpr size_t kRecordBytes = 278;

    // Every field blank at its width (what start-up stores before the first read).
    PROFILE_REC_T();
    // The 278 bytes of the record in field order.
    std::string bytes() const;
};

// The 24 items of a profile file's content, each stored at its field's width.
// itemsRead gets how many items the content held (at most 24); the record is
// complete only when that is 24.
PROFILE_REC_T readProfileItems(std::string_view content, size_t& itemsRead);

} // namespace penko
