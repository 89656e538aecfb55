#include "common/platform.h"

#include "common/sjis.h"

namespace penko {

void Control::setText(std::string_view text) { doSetText(std::string(untilNul(text))); }

} // namespace penko
