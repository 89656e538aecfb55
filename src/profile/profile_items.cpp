/*
 * Carries the profile between its fixed-width record and the 24 strings the editor edits, and
 * judges those strings before a save. Position i names the same item in ProfileValues,
 * PROFILE_REC_T::fields and ProfileField. editorNumber and checkProfileValues share that table's
 * limits, but the first bends a number into range while the second refuses it with a message.
 */
#include "profile/profile_items.h"

#include <algorithm>
#include <cmath>

#include "common/codec.h"
#include "profile/profile_numbers.h"
#include "profile/profile_writer.h"

namespace penko {

namespace {

// The adjustments of the sample profile shipped in examples/p.CFG, compiled
// in because an installed program has no source tree to copy it from.
constexpr const char* kSampleAdjustments[kAdjustmentItems] = {"14", "10", "11", "1",  "2", "2", "2",
                                                              "2",  "2",  "2",  "24", "2", "2"};

// Four digits at most keep std::stoi from overflowing, and it would throw on an empty string. A
// sign or blank fails too; leading zeros pass.
bool isWholeNumber(std::string_view s) {
    return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ProfileValues profileValues(const PROFILE_REC_T& rec) {
    ProfileValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = rec.trimmed(static_cast<ProfileField>(i));
    return values;
}

int editorNumber(const PROFILE_REC_T::Field& item, std::string_view stored) {
    int v = 0;
    // The two roundings part at halves: 10.5 becomes 10 as a font size but 11 as a spacing.
    switch (item.kind) {
    case ProfileItemKind::FontSize:
        v = readFontSize(stored);
        break;
    case ProfileItemKind::Spacing:
        v = readSpacing(stored);
        break;
    case ProfileItemKind::LineCount: {
        // Only the whole part counts, and below zero is the same one line as zero.
        const double n = readLineCount(stored);
        // NaN is caught first because clamp would let it through, and the clamp precedes the cast
        // because a double beyond int has no defined conversion.
        v = std::isnan(n) ? 0 : static_cast<int>(std::floor(std::clamp(n, 0.0, static_cast<double>(item.max))));
        break;
    }
    default:
        return 0;
    }
    return std::clamp(v, item.min, item.max);
}

ProfileValues newProfileValues() {
    ProfileValues values;
    // Fills indexes 10 to 22; the particulars before and the reserved item after stay empty.
    for (size_t i = 0; i < kAdjustmentItems; ++i)
        values[kParticularItems + i] = kSampleAdjustments[i];
    return values;
}

std::optional<ProfileValueProblem> checkProfileValues(const ProfileValues& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const PROFILE_REC_T::Field& item = PROFILE_REC_T::fields[i];
        const std::string& v = values[i];
        const std::string name = sj(item.label);
        switch (item.kind) {
        case ProfileItemKind::Text: {
            const size_t width = item.width;
            if (v.size() > width)
                return ProfileValueProblem{i, name + sj(" は ") + std::to_string(width) +
                                                  sj(" バイトまでです（いまは ") + std::to_string(v.size()) +
                                                  sj(" バイト）。")};
            break;
        }
        case ProfileItemKind::Reserved:
            break;
        default:
            if (!isWholeNumber(v) || std::stoi(v) < item.min || std::stoi(v) > item.max)
                return ProfileValueProblem{i, name + sj(" は ") + std::to_string(item.min) + sj(" から ") +
                                                  std::to_string(item.max) + sj(" までの整数にしてください。")};
            // Digits alone hold no quote, comma or line break, so the line check below is not
            // needed.
            continue;
        }
        if (auto why = profileItemRefusal(v))
            return ProfileValueProblem{i, name + sj(" はこのままでは p.CFG に書けません：") + *why + sj("。")};
    }
    return std::nullopt;
}

} // namespace penko
