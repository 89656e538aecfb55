/*
 * Answers the notice reader's postal questions from a shared index. Codes pass through
 * postal::sevenDigits first, and one it refuses makes the yes-or-no questions answer false; text
 * is converted to UTF-8 before the index sees it. The factory builds a checker only over an index
 * with content, so the methods use m_index without a null test.
 */
#include "entry/notice_postal.h"

#include <cstdio>

#include "common/codec.h"
#include "postal/postal_index.h"
#include "postal/postal_text.h"

namespace penko {

namespace {

class IndexCheck : public PostalCheck {
public:
    explicit IndexCheck(std::shared_ptr<const postal::Index> index) : m_index(std::move(index)) {}
    bool knowsCode(std::string_view code7) const override {
        const auto code = postal::sevenDigits(code7);
        return code && m_index->hasCode(*code);
    }
    bool addressFits(std::string_view code7, std::string_view address) const override {
        return fitsLines(code7, {std::string(address)});
    }
    bool namesBusiness(std::string_view code7, std::string_view line) const override {
        const auto code = postal::sevenDigits(code7);
        return code && m_index->isBusinessOf(*code, codec::toUtf8(line));
    }
    // The index compares the lines as the check before 表印字 does, so the
    // reader proposes only what that check lets print unasked.
    bool fitsLines(std::string_view code7, const std::vector<std::string>& lines) const override {
        const auto code = postal::sevenDigits(code7);
        if (!code)
            return false;
        std::vector<std::string> utf8;
        for (const std::string& l : lines)
            utf8.push_back(codec::toUtf8(l));
        return m_index->fits(*code, postal::prepareAddress(utf8));
    }
    std::vector<std::string> codesOfAddress(std::string_view address) const override {
        std::vector<std::string> codes;
        for (const postal::Place& p : m_index->areasForAddress(codec::toUtf8(address))) {
            char digits[8];
            // The padding keeps leading zeros, so 600000 becomes "0600000": otherRegion compares
            // the first two digits, and a lost zero would change the region.
            std::snprintf(digits, sizeof digits, "%07u", static_cast<unsigned>(p.code));
            codes.emplace_back(digits);
        }
        return codes;
    }

private:
    std::shared_ptr<const postal::Index> m_index;
};

} // namespace

std::unique_ptr<PostalCheck> postalCheckOf(std::shared_ptr<const postal::Index> index) {
    // An empty index would know no code, and postalConfirms would then refuse each one; with null
    // it accepts.
    if (!index || index->empty())
        return nullptr;
    return std::make_unique<IndexCheck>(std::move(index));
}

} // namespace penko
