#pragma once
// The values the shared one-character globals take. The globals themselves
// live on MainForm; their values live here, where the pure functions that
// never see the form (text analysis, the message side) can name them too.
#include <string>

namespace penko {

// ANSWER_KIND: what EDIT8 holds, shown by TEXT4.
inline const std::string kAnswerKindAnswer = "1"; // 答: one answer, printed after "答え："
inline const std::string kAnswerKindWork = "2";   // 作品: a work, printed line by line, indented

// AUTO_MODE: whether "次ﾃﾞｰﾀ" and "先頭" may step through EDIT11.
inline const std::string kAutoModeManual = "0";   // a single file or a paste in MEDIT
inline const std::string kAutoModeFullAuto = "1"; // a full-auto file loaded into EDIT11

// ITEM_SET: which of the sender's particulars the message side carries.
inline const std::string kItemSetStandard = "1";      // address, name, age, job, telephone
inline const std::string kItemSetWithSex = "2";       // as standard, plus sex
inline const std::string kItemSetWithNation = "3";    // as standard, plus sex and nationality
inline const std::string kItemSetWithoutJob = "4";    // no occupation
inline const std::string kItemSetWithoutJobAge = "5"; // no occupation, no age

} // namespace penko
