/*
 * Words the postal check's questions and the choice lists in the form's CP932, over an index that
 * works in UTF-8. postalReasons runs its checks in turn and joins the answers of places, fits and
 * newerName into one statement; addressChoices goes from a code to its places, while codeChoices
 * and codesForAddress go from an address to its codes through codeChoicesOf. Form fields are
 * converted on the way in and index texts on the way out, so the two encodings must not meet in
 * one string.
 */
#include "postal/postal_form.h"

#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_text.h"

namespace penko::postal {

AddressText organiserAddress(const OrganiserFields& f) {
    return prepareAddress(
        {codec::toUtf8(f.JUSYOEDIT), codec::toUtf8(f.J1EDIT), codec::toUtf8(f.J2EDIT), codec::toUtf8(f.J3EDIT)});
}

std::string notSevenDigitsText(const std::string& field) {
    return sj("郵便番号が 7 桁ではありません（「") + field + sj("」）。");
}

std::string newerDictionaryText(YearMonth date) {
    return sj("使っている郵便番号辞書は" + dateText(date) +
              "のものです。新しい辞書は「郵便番号辞書…」の「日本郵便のファイルを取り込む…」で、日本郵便の utf_all.csv "
              "か KEN_ALL.CSV を取り込めます。");
}

std::string unknownCodeText(uint32_t code, YearMonth date) {
    return sj("郵便番号 " + codeText(code) + " は郵便番号辞書（" + dateText(date) +
              "）にありません。新しい番号や事業所の番号は辞書にないことがあります。\r\n") +
           newerDictionaryText(date);
}

std::string noCodeForAddressText(const std::string& jusyo, YearMonth date) {
    return sj("住所「") + jusyo + sj("」に合う郵便番号は郵便番号辞書（" + dateText(date) + "）にありません。\r\n") +
           newerDictionaryText(date);
}

namespace {

// "「北菱電興　株式会社（石川県金沢市古府３丁目１２）」"
std::string quotedPlace(const Place& p) {
    return "「" + (p.business ? p.name + "（" + p.address + "）" : p.address) + "」";
}

} // namespace

// The first check that fails gives the only statement, so the result holds one text or none.
std::vector<std::string> postalReasons(const Index* index, YearMonth date, const OrganiserFields& f) {
    if (!index || f.YUBINEDIT.empty())
        return {};
    const auto code = sevenDigits(f.YUBINEDIT);
    if (!code)
        return {notSevenDigitsText(f.YUBINEDIT)};
    // Asked before fits, which is false for an unknown code too; such a code would otherwise get
    // the mismatch text with an empty list of places.
    const std::vector<Place> places = index->places(*code);
    if (places.empty())
        return {unknownCodeText(*code, date)};
    const AddressText address = organiserAddress(f);
    if (index->fits(*code, address))
        return {};
    // The list is built in UTF-8 like the sentence around it; JUSYOEDIT is CP932 already and is
    // therefore joined on outside that text.
    std::string list;
    for (size_t i = 0; i < places.size(); ++i)
        list += (i ? "、" : "") + quotedPlace(places[i]);
    std::string reason =
        sj("郵便番号 " + codeText(*code) + " は" + list + "の番号です（郵便番号辞書 " + dateText(date) + "）。住所「") +
        f.JUSYOEDIT;
    // A name newer than the dictionary: the address may well be right.
    if (const auto [name, since] = index->newerName(address); !name.empty())
        reason += sj("」の「" + std::string(name) + "」は" + dateText(since) + "からの名前で、住所が郵便番号辞書（" +
                     dateText(date) + "）より新しい可能性があります。");
    else
        reason += sj("」と合いません。");
    return {reason + "\r\n" + newerDictionaryText(date)};
}

std::vector<AddressChoice> addressChoices(const Index& index, uint32_t code) {
    std::vector<AddressChoice> out;
    // With true a renamed city comes back under its new name, as this address may go into the
    // form; postalReasons shows the dictionary's own names.
    for (const Place& p : index.places(code, true)) {
        AddressChoice c;
        c.business = p.business;
        c.address = codec::fromUtf8(p.address);
        c.name = codec::fromUtf8(p.name);
        c.label = p.business ? c.name + sj("（") + c.address + sj("）") : c.address;
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

std::vector<CodeChoice> codeChoicesOf(const Index& index, const std::string& utf8Address) {
    std::vector<CodeChoice> out;
    for (const Place& p : index.areasForAddress(utf8Address))
        out.push_back({codec::fromUtf8(codeText(p.code) + " " + p.address), p.code});
    return out;
}

} // namespace

std::vector<CodeChoice> codeChoices(const Index& index, const OrganiserFields& f) {
    // Joined without a break, so that a town's name split over two fields is still found whole.
    return codeChoicesOf(index, codec::toUtf8(f.JUSYOEDIT) + codec::toUtf8(f.J1EDIT) + codec::toUtf8(f.J2EDIT) +
                                    codec::toUtf8(f.J3EDIT));
}

bool addressFitsCode(const Index& index, uint32_t code, const std::vector<std::string>& cp932Lines) {
    std::vector<std::string> utf8;
    for (const std::string& l : cp932Lines)
        utf8.push_back(codec::toUtf8(l));
    // The lines are passed apart, as fits looks for a business's name within a single line.
    return index.fits(code, prepareAddress(utf8));
}

bool nameIsBusinessOf(const Index& index, uint32_t code, const std::string& cp932Name) {
    return index.isBusinessOf(code, codec::toUtf8(cp932Name));
}

std::vector<CodeChoice> codesForAddress(const Index& index, const std::string& cp932Address) {
    return codeChoicesOf(index, codec::toUtf8(cp932Address));
}

} // namespace penko::postal
