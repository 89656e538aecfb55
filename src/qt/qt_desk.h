#pragma once
// 応募予定: the full-auto file loaded by 自動読込 as a list of its entries,
// printed in one go; and the preview that pages through such a batch.
#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "desk/batch.h"
#include "desk/entry_list.h"
#include "shell/main_form.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace penko {

class QtPlatform;

class DeskWindow : public QDialog {
public:
    // The list's columns, left to right.
    enum Column {
        Tick,
        Head,
        Organiser,
        Deadline,
        LastDay,
        Printed,
        Lacks,
        Cautions,
        Prize,
        Comment,
        Answer,
        ColumnCount
    };

    DeskWindow(QtPlatform& platform, MainForm& form, QWidget* parent);

    // Reads EDIT11 and the history again and fills the list.
    void reload();
    QTableWidget* table() const { return m_table; }
    const std::vector<DeskEntry>& entries() const { return m_entries; }
    // The entry of a row of the table as it is sorted now.
    size_t entryOfRow(int row) const;
    // The ticked entries in the list's order, reversed and from card N as set.
    std::vector<BatchCard> batch() const;
    // The buttons' work: one side in one go; the preview of the batch.
    void printBatch(CardSide side);
    void previewBatch();
    // A double click: the entry in the window as 次ﾃﾞｰﾀ would show it.
    void showInWindow(int row);

private:
    void fillRow(int row, const DeskEntry& e);
    // The status line's count of ticked rows, as they are now.
    void showCount();
    void typed(QTableWidgetItem* item);

    QtPlatform& m_platform;
    MainForm& m_form;
    std::string m_text; // EDIT11's text the list was made from
    std::filesystem::path m_file;
    EntryFills m_fills;
    std::vector<DeskEntry> m_entries;
    std::map<size_t, bool> m_userTicks; // ticks the user set, by entry
    CardContext m_context;              // the window form's profile and reasons, taken at each reload
    HistoryFile m_history;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_reversed = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_days = nullptr;
    QLabel* m_status = nullptr;
    bool m_filling = false;
};

// The batch's cards, both sides of each, one card at a time.
class BatchPreview : public QDialog {
public:
    BatchPreview(Platform& platform, MainForm& form, std::vector<BatchCard> cards, QWidget* parent);
    void showCard(int index);
    int current() const { return m_index; }
    int count() const { return static_cast<int>(m_cards.size()); }

private:
    PROFILE_REC_T m_profile;
    AddressWriting m_writing;
    std::vector<BatchCard> m_cards;
    int m_index = -1;
    QWidget* m_views = nullptr;
    QLabel* m_where = nullptr;
};

// Opens the list for the form's full-auto file, after 自動読込's own file
// dialog when none is loaded. Installs the window menu's item.
void installDesk(QtPlatform& platform, MainForm& form);
// The list window of the form, when it was opened.
DeskWindow* findDeskWindow(QWidget& window);
void openDesk(QtPlatform& platform, MainForm& form);

} // namespace penko
