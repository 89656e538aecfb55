#pragma once
// 応募履歴: RIREKI read back, newest first, searchable, with a count per
// organiser and an export for a spreadsheet. It never writes RIREKI.
#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <thread>
#include <vector>

#include "desk/history_reader.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace penko {

class QtPlatform;
class MainForm;

// The rows newest first, each as its four columns' texts; a filter keeps
// the rows that hold the search text in any column.
class HistoryModel : public QAbstractTableModel {
public:
    enum Column { Date, Organiser, Prize, Answer, ColumnCount };
    void setRows(std::vector<HistoryRow> rows);
    void setFilter(const QString& text);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The rows shown, in their order.
    std::vector<const HistoryRow*> shown() const;
    const std::vector<HistoryRow>& rows() const { return m_rows; }

private:
    struct Texts {
        QString columns[ColumnCount];
        QString answerFirstLine;
    };
    std::vector<HistoryRow> m_rows; // newest first
    std::vector<Texts> m_texts;
    std::vector<int> m_visible;
    bool m_filtered = false;
};

class HistoryWindow : public QDialog {
public:
    HistoryWindow(const std::filesystem::path& rireki, QWidget* parent);
    ~HistoryWindow() override;
    // Reads RIREKI again; a large file is read on a thread of its own.
    void reload();
    HistoryModel& model() { return m_model; }
    QLineEdit* search() const { return m_search; }
    QTableWidget* counts() const { return m_counts; }
    // Writes the rows shown to path; throws Error.
    void exportCsv(const std::filesystem::path& path) const;

private:
    void loaded(std::vector<HistoryRow> rows);
    std::filesystem::path m_rireki;
    HistoryModel m_model;
    QTableView* m_view = nullptr;
    QLineEdit* m_search = nullptr;
    QTableWidget* m_counts = nullptr;
    QLabel* m_status = nullptr;
    std::thread m_reader;
};

void installHistory(QtPlatform& platform, MainForm& form);
void openHistory(QtPlatform& platform, MainForm& form);
HistoryWindow* findHistoryWindow(QWidget& window);

} // namespace penko
