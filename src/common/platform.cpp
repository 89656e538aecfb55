/*
 * Cuts text at its first NUL before the control's virtual setters receive it.
 */
#include "common/platform.h"

#include "common/sjis.h"

namespace penko {

void Control::setText(std::string_view text) { doSetText(std::string(untilNul(text))); }

void Control::editText(std::string_view text) { doEditText(std::string(untilNul(text))); }

} // namespace penko
