#include "profile/profile_items.h"

#include <algorithm>
#include <cmath>

#include "common/codec.h"
#include "profile/profile_numbers.h"
#include "profile/profile_writer.h"

namespace penko {

namespace {

// A line is at least a point tall, so more lines than a card has points
// (148 mm, 420 pt) could only push the print off the card.
constexpr int kMaxLineCount = kMaxFontPoints;

constexpr ProfileItemInfo text(const char* label) { return {label, "", ProfileItemKind::Text}; }
constexpr ProfileItemInfo size(const char* name, const char* meaning) {
    return {name, meaning, ProfileItemKind::FontSize, 1, kMaxFontPoints};
}
constexpr ProfileItemInfo lines(const char* name, const char* meaning) {
    return {name, meaning, ProfileItemKind::LineCount, 0, kMaxLineCount};
}
constexpr ProfileItemInfo spaces(const char* name, const char* meaning) {
    return {name, meaning, ProfileItemKind::Spacing, 0, kMaxSpacing};
}

const std::array<ProfileItemInfo, 24> kItems = {{
    text("氏名"),
    text("郵便番号"),
    text("住所１"),
    text("住所２"),
    text("住所３"),
    text("電話番号"),
    text("性別"),
    text("年齢"),
    text("職業"),
    text("国籍"),
    size("FONT_TOP", "表：郵便番号より上の余白の文字の大きさ（ポイント）"),
    size("FONT_ZIP", "表：郵便番号の文字の大きさ（ポイント）"),
    size("FONT_ADDR", "表の住所・宛名と、裏の全行の文字の大きさ（ポイント）"),
    lines("LINES_TOP", "表：郵便番号より上の余白（FONT_TOP で この値＋1 行）"),
    lines("LINES_GAP", "表：郵便番号と住所の間（FONT_ADDR で この値＋1 行）"),
    spaces("ADDR_INDENT", "表：住所・宛名の各行の前の空白（半角の数）"),
    spaces("ZIP_GAP2", "表：郵便番号 2 桁目の前の空白（半角の数）"),
    spaces("ZIP_GAP3", "表：郵便番号 3 桁目の前の空白（半角の数）"),
    spaces("ZIP_GAP4", "表：郵便番号 4 桁目の前の空白（半角の数）"),
    spaces("ZIP_GAP5", "表：郵便番号 5 桁目の前の空白（半角の数）"),
    spaces("ZIP_INDENT", "表：郵便番号 1 桁目の前の空白（字下げ、半角の数）"),
    spaces("ZIP_GAP6", "表：郵便番号 6 桁目の前の空白（半角の数）"),
    spaces("ZIP_GAP7", "表：郵便番号 7 桁目の前の空白（半角の数）"),
    {"予備", "使われない項目です。そのまま残します", ProfileItemKind::Reserved},
}};

// The adjustments of the sample profile shipped in examples/p.CFG, compiled
// in because an installed program has no source tree to copy it from.
constexpr const char* kSampleAdjustments[14] = {"14", "10", "11", "1",  "2", "4", "2",
                                                "2",  "2",  "2",  "24", "2", "2", ""};

bool isWholeNumber(std::string_view s) {
    return !s.empty() && s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

const std::array<ProfileItemInfo, 24>& profileItemInfo() { return kItems; }

ProfileValues profileValues(const PROFILE_REC_T& rec) {
    ProfileValues values;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string v = rec.*PROFILE_REC_T::fields[i].member;
        v.erase(v.find_last_not_of(' ') + 1);
        values[i] = std::move(v);
    }
    return values;
}

int editorNumber(const ProfileItemInfo& item, std::string_view stored) {
    int v = 0;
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
    for (size_t i = 0; i < 14; ++i)
        values[10 + i] = kSampleAdjustments[i];
    return values;
}

std::optional<ProfileValueProblem> checkProfileValues(const ProfileValues& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const ProfileItemInfo& item = kItems[i];
        const std::string& v = values[i];
        const std::string name = sj(item.label);
        switch (item.kind) {
        case ProfileItemKind::Text: {
            const size_t width = PROFILE_REC_T::fields[i].width;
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
            continue;
        }
        if (auto why = profileItemRefusal(v))
            return ProfileValueProblem{i, name + sj(" はこのままでは p.CFG に書けません：") + *why + sj("。")};
    }
    return std::nullopt;
}

} // namespace penko
