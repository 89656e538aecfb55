// The Japanese of Qt's texts that Qt 6.4's qtbase_ja leaves in English, by
// Qt's context and source text (and disambiguation where Qt gives one).
#include <QString>
#include <cstring>

#include "qt/qt_translations.h"

namespace penko {

namespace {

// The first three fields together are the key and japanese is the answer. A null disambiguation
// marks a text Qt gives without one. Rows are tried from the top, so of two rows with the same key
// the upper one wins.
struct Row {
    const char *context, *source, *disambiguation, *japanese;
};

// clang-format off
constexpr Row kRows[] = {
    {"QPrintSettingsOutput", "Pages", nullptr, "ページ"},
    {"QPrintSettingsOutput", "Double Sided Printing", nullptr, "両面印刷"},
    {"QPrintSettingsOutput", "Off", nullptr, "オフ"},
    {"QPrintSettingsOutput", "Long side binding", nullptr, "長辺とじ"},
    {"QPrintSettingsOutput", "Short side binding", nullptr, "短辺とじ"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.", nullptr,
     "ページか範囲をカンマで区切って指定します。範囲は 2 つの番号をハイフンでつなぎます。"
     "例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。"},
    {"QPrintPropertiesWidget", "Advanced", nullptr, "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.", nullptr,
     "両立しない設定があります。直してください。"},
    {"QAbstractFileIconProvider", "Folder", "All other platforms", "フォルダー"},
    {"QAbstractFileIconProvider", "Drive", nullptr, "ドライブ"},
    {"QAbstractFileIconProvider", "Unknown", nullptr, "不明"},
};
// clang-format on

bool same(const char* a, const char* b) {
    // strcmp must not be given null, so this branch settles those cases: null and "" count as
    // equal, while null against "All other platforms" does not.
    if (a == nullptr || b == nullptr)
        return (a == nullptr || *a == '\0') && (b == nullptr || *b == '\0');
    return std::strcmp(a, b) == 0;
}

} // namespace

// The unnamed int is Qt's plural count; no row has plural forms, so it plays no part in the
// search.
QString PenkoQtTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                     int) const {
    if (context == nullptr || sourceText == nullptr)
        return {};
    for (const Row& row : kRows)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.source, sourceText) == 0 &&
            same(row.disambiguation, disambiguation))
            return QString::fromUtf8(row.japanese);
    // A null QString tells Qt that this translator has nothing, and it goes on to the other
    // installed translators and at last to the source text.
    return {};
}

} // namespace penko
