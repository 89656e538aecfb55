#pragma once
// Shared helpers of the printing tests: a profile with given adjustments.
#include <gtest/gtest.h>

#include <string>

#include "common/codec.h"
#include "common/sjis.h"
#include "printing/side_lines.h"
#include "profile/profile.h"
#include "support/printers.h"

namespace penko::test {

// Sets a field of the record by name, stored at the field's width; a name
// no field has fails the test, so a misspelt row cannot pass untested.
inline void setField(PROFILE_REC_T& rec, std::string_view name, std::string_view value) {
    for (const auto& f : PROFILE_REC_T::fields)
        if (name == f.name) {
            rec.*f.member = fixedWidth(value, f.width);
            return;
        }
    ADD_FAILURE() << "no profile field is called " << name;
}

// 山田 太郎, with the examples' font sizes, margins and indents but the gaps
// before digits 2 to 7 set to 2, 3, 4, 5, 6 and 7, so that a test sees which
// gap went where (the examples' gaps are all 2).
inline PROFILE_REC_T taroWithDistinctGaps() {
    PROFILE_REC_T rec;
    setField(rec, "SENDER_NAME", sj("山田　太郎"));
    setField(rec, "SENDER_ZIP", "123-4567");
    setField(rec, "SENDER_ADDR1", sj("東京都千代田区１－２－３"));
    setField(rec, "SENDER_TEL", "03-1234-5678");
    setField(rec, "SENDER_SEX", sj("男"));
    setField(rec, "SENDER_AGE", "34");
    setField(rec, "SENDER_JOB", sj("会社員"));
    setField(rec, "SENDER_NATION", sj("日本"));
    const char* adj[][2] = {{"FONT_TOP", "14"}, {"FONT_ZIP", "10"},   {"FONT_ADDR", "11"},  {"LINES_TOP", "1"},
                            {"LINES_GAP", "2"}, {"ADDR_INDENT", "4"}, {"ZIP_GAP2", "2"},    {"ZIP_GAP3", "3"},
                            {"ZIP_GAP4", "4"},  {"ZIP_GAP5", "5"},    {"ZIP_INDENT", "24"}, {"ZIP_GAP6", "6"},
                            {"ZIP_GAP7", "7"}};
    for (auto& a : adj)
        setField(rec, a[0], a[1]);
    return rec;
}

inline std::string visible(const std::string& s) { return codec::toUtf8(s); }

} // namespace penko::test
