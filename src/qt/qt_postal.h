#pragma once
// The postal dictionary's part of the window: the two fills and the
// dictionary's dialog in the window menu, and the dialog itself.
class QWidget;

namespace penko {

class MainForm;
class QtPlatform;

// Gives the window menu's AddressFromCode, CodeFromAddress and
// PostalDictionary what they do.
void installPostalActions(QtPlatform& platform, MainForm& form);
// "郵便番号辞書": which data is in use, its date, source and count of codes,
// what could not be read, and the import of Japan Post's own files.
void showPostalDictionary(QWidget* owner, MainForm& form);

} // namespace penko
