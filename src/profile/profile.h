#pragma once
// The sender's profile: the 24 fixed-width fields read from "p.CFG", and the
// one table of what each item is: its name, width, kind, range and meaning.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace penko {

// The items in record order: ten particulars, thirteen adjustments, one reserved.
enum class ProfileField : size_t {
    SENDER_NAME,
    SENDER_ZIP,
    SENDER_ADDR1,
    SENDER_ADDR2,
    SENDER_ADDR3,
    SENDER_TEL,
    SENDER_SEX,
    SENDER_AGE,
    SENDER_JOB,
    SENDER_NATION,
    FONT_TOP,
    FONT_ZIP,
    FONT_ADDR,
    LINES_TOP,
    LINES_GAP,
    ADDR_INDENT,
    ZIP_GAP2,
    ZIP_GAP3,
    ZIP_GAP4,
    ZIP_GAP5,
    ZIP_INDENT,
    ZIP_GAP6,
    ZIP_GAP7,
    RESERVED
};
constexpr size_t fieldIndex(ProfileField f) { return static_cast<size_t>(f); }

// The sender's particulars come first, then the print adjustments; the
// reserved item, which nothing reads, closes the record.
inline constexpr size_t kParticularItems = fieldIndex(ProfileField::FONT_TOP);
inline constexpr size_t kAdjustmentItems = fieldIndex(ProfileField::RESERVED) - kParticularItems;

enum class ProfileItemKind { Text, FontSize, LineCount, Spacing, Reserved };

struct PROFILE_REC_T {
    std::string SENDER_NAME, SENDER_ZIP, SENDER_ADDR1, SENDER_ADDR2, SENDER_ADDR3, SENDER_TEL, SENDER_SEX, SENDER_AGE,
        SENDER_JOB, SENDER_NATION, FONT_TOP, FONT_ZIP, FONT_ADDR, LINES_TOP, LINES_GAP, ADDR_INDENT, ZIP_GAP2, ZIP_GAP3,
        ZIP_GAP4, ZIP_GAP5, ZIP_INDENT, ZIP_GAP6, ZIP_GAP7, RESERVED;

    struct Field {
        const char* name; // as p.CFG's readers know it, e.g. "ZIP_GAP3"
        size_t width;     // bytes in the record
        std::string PROFILE_REC_T::*member;
        ProfileItemKind kind;
        int min, max;        // the number kinds' range: what the editor saves and the print accepts
        const char* label;   // UTF-8: the particular's name, or the field's name for an adjustment
        const char* meaning; // UTF-8, one line; empty for the particulars
    };
    // In record order, one per ProfileField.
    static const std::array<Field, 24> fields;
    static const Field& field(ProfileField f) { return fields[fieldIndex(f)]; }
    std::string& operator[](ProfileField f) { return this->*field(f).member; }
    const std::string& operator[](ProfileField f) const { return this->*field(f).member; }
    static constexpr size_t kRecordBytes = 278;

    // Every field blank at its width (what start-up stores before the first read).
    PROFILE_REC_T();
    // The 278 bytes of the record in field order.
    std::string bytes() const;
    // A field's stored text without its padding blanks.
    std::string trimmed(ProfileField f) const;
};

// The 24 items of a profile file's content, each stored at its field's width.
// itemsRead gets how many items the content held (at most 24); the record is
// complete only when that is 24.
PROFILE_REC_T readProfileItems(std::string_view content, size_t& itemsRead);

} // namespace penko
