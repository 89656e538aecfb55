#pragma once
// 応募履歴: RIREKI read back, newest first, searchable, with a count per
// organiser and an export for a spreadsheet. It never writes RIREKI.
#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/error.h"

#include "desk/history_reader.h"

class QLabel;
class QProgressBar;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace penko {

class QtPlatform;
class MainForm;

// The rows newest first, each field decoded only when the view asks for it;
// a filter keeps the rows that hold the search text in any column.
class HistoryModel : public QAbstractTableModel {
public:
    enum Column { Date, Organiser, Prize, Answer, ColumnCount };
    void setFile(std::shared_ptr<const HistoryFile> file);
    // The rows that hold text, newest first: the whole file when empty.
    // Slow for a long history: the window runs it on a thread.
    static std::vector<uint32_t> matching(const HistoryFile& file, const QString& text,
                                          const std::atomic<bool>* cancelled = nullptr);
    void setFilter(std::optional<std::vector<uint32_t>> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The rows shown, in their order.
    std::vector<HistoryRow> shown() const;
    size_t total() const { return m_file ? m_file->size() : 0; }
    const std::shared_ptr<const HistoryFile>& file() const { return m_file; }

private:
    size_t rowOf(int shownRow) const;
    std::shared_ptr<const HistoryFile> m_file;
    std::optional<std::vector<uint32_t>> m_visible; // none: every row
};

class HistoryWindow : public QDialog {
public:
    HistoryWindow(const std::filesystem::path& rireki, QWidget* parent);
    ~HistoryWindow() override;
    // Reads RIREKI again; a large file is read on a thread of its own, and
    // what fails there is handed to report on this one.
    void reload();
    void setReport(std::function<void(const Error&)> report) { m_report = std::move(report); }
    HistoryModel& model() { return m_model; }
    QLineEdit* search() const { return m_search; }
    QTableWidget* counts() const { return m_counts; }
    // Writes the rows shown to path; throws Error.
    void exportCsv(const std::filesystem::path& path) const;

private:
    struct Loaded {
        std::shared_ptr<const HistoryFile> file;
        std::vector<std::pair<std::string, int>> counts; // most first
    };
    static Loaded read(const std::filesystem::path& path);
    void loaded(Loaded l);
    void filter();
    void showStatus();
    std::filesystem::path m_rireki;
    HistoryModel m_model;
    QTableView* m_view = nullptr;
    QLineEdit* m_search = nullptr;
    QTableWidget* m_counts = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_busy = nullptr;
    std::function<void(const Error&)> m_report;
    std::thread m_reader;
    std::thread m_searcher;
    std::atomic<bool> m_cancelSearch{false};
    unsigned m_searchNumber = 0;
};

void installHistory(QtPlatform& platform, MainForm& form);
void openHistory(QtPlatform& platform, MainForm& form);
HistoryWindow* findHistoryWindow(QWidget& window);

} // namespace penko
