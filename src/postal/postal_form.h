#pragma once
// The postal dictionary against the form's organiser fields (CP932): the
// reasons to ask before the address side prints, and the choices of the two
// fills. Pure functions over an index, so the buttons, the batch and the
// tests all call the same ones.
#include <cstdint>
#include <string>
#include <vector>

#include "postal/postal_index.h"

namespace penko::postal {

struct OrganiserFields {
    std::string YUBINEDIT, JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT;
};

// The address lines in UTF-8, normalised: JUSYOEDIT, then the lines below.
AddressText organiserAddress(const OrganiserFields& fields);

// Why the postal code may lose the card, one CP932 statement each: not
// seven digits, in no list, or fitting none of its areas and businesses.
// Empty for an empty code and without an index (the check is off).
std::vector<std::string> postalReasons(const Index* index, YearMonth date, const OrganiserFields& fields);

// The statement that a code is in no list, as the fill says it too; and
// that no code fits an address. Each ends in the line that names the
// dictionary's month and how to take a newer one.
std::string unknownCodeText(uint32_t code, YearMonth date);
std::string noCodeForAddressText(const std::string& cp932Jusyo, YearMonth date);
std::string newerDictionaryText(YearMonth date);
std::string notSevenDigitsText(const std::string& field);

// What "郵便番号から住所を入れる" may put: each area of the code (by its new
// name when renamed after the dictionary), and each business with its
// address; label is the line of the choice list. CP932.
struct AddressChoice {
    std::string label, address, name;
    bool business = false;
};
std::vector<AddressChoice> addressChoices(const Index& index, uint32_t code);

// What "住所から郵便番号を入れる" may put: the codes of the areas that begin
// the address, the longest match only. label is "001-0010 北海道…". CP932.
struct CodeChoice {
    std::string label;
    uint32_t code = 0;
};
std::vector<CodeChoice> codeChoices(const Index& index, const OrganiserFields& fields);

// For a reader of notices, in the form's CP932: whether the address lines
// (the first line, then those below it) fit the code; whether a name stands
// for one of the code's businesses; the codes whose area begins an address.
bool addressFitsCode(const Index& index, uint32_t code, const std::vector<std::string>& cp932Lines);
bool nameIsBusinessOf(const Index& index, uint32_t code, const std::string& cp932Name);
std::vector<CodeChoice> codesForAddress(const Index& index, const std::string& cp932Address);

} // namespace penko::postal
