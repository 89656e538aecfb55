/*
 * Converts the dialog texts on the first call and hands every caller the same const object; the
 * initialisers must follow the order in which Texts declares its fields.
 */
#include "datafiles/texts.h"

#include "common/codec.h"

namespace penko::datafiles {

const Texts& texts() {
    static const Texts t{
        sj("すべてのファイル(*.*)"),
        sj("懸賞データファイルを選んでください"),
        sj("全自動懸賞データファイルを選んでください"),
        sj("失敗！"),
        sj("32Kﾊﾞｲﾄ以上のファイルは読み込めません。分割してください"),
        sj("「全自動・PENKO」用ファイルでは無いようです"),
        sj("正しいファイルを選んでください"),
        sj("データの終りです"),
        sj("「自動読込ボタン」= 新規ファイル　　「先頭ボタン」= ファイルの先頭へ"),
        sj("現在は、自動処理中では有りません"),
        sj("手動処理で印刷画面を作成してください"),
    };
    return t;
}

} // namespace penko::datafiles
