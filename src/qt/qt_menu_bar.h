#pragma once
// The menu bar above the form: ファイル, 印刷, ツール and ヘルプ. It shows
// the window menu's own QActions, so an item appears here once its feature
// gives it something to do, and the card menu's items for each side.
class QString;
class QWidget;

namespace penko {

class QtPlatform;
class MainForm;

void installMenuBar(QtPlatform& platform, MainForm& form);

// 使い方: the README installed with the program, in a window of its own.
void showManual(QWidget* owner);
// Where the README is found: beside the installed program, else in the
// source tree the program was built from. Empty when neither has it.
QString manualPath();
// The text of バージョン情報: PENKO's version, Qt's, and the postal
// dictionary's sources with their dates.
QString aboutText(MainForm& form);

} // namespace penko
