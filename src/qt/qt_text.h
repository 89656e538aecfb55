#pragma once
// Shift-JIS bytes <-> QString at the Qt edge. CR LF inside the program is a
// paragraph break in the widgets.
#include <QString>
#include <string>
#include <string_view>

namespace penko {

// CR LF becomes "\n"; everything else is decoded as CP932.
QString toQString(std::string_view cp932);
// "\n" and the paragraph separator U+2029 become CR LF; then encoded as CP932.
std::string fromQString(const QString& text);
// Bytes CP932 would need for this text, as the 64-byte input limit counts them.
size_t cp932Length(const QString& text);

} // namespace penko
