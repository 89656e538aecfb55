#pragma once
// A control that only holds its text and visibility: for a form that no one
// sees, such as the copy the batch composes its cards on.
#include <string>
#include <string_view>

#include "common/platform.h"

namespace penko {

class MemoryControl : public Control {
public:
    void show() override { m_visible = true; }
    bool isVisible() const override { return m_visible; }
    void copySelection() override {}
    void paste() override {}
    std::string_view textView() const override { return m_text; }

protected:
    std::string doText() const override { return m_text; }
    void doSetText(const std::string& text) override { m_text = text; }

private:
    std::string m_text;
    bool m_visible = true;
};

} // namespace penko
