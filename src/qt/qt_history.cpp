/*
 * Shows the history file as a searchable table with the newest line first, next to a count of
 * records for each organiser, and writes the rows on view to CSV. A reload turns the file into one
 * shared object; it goes to the table model, its counts fill the side table, and the search text
 * is then applied again. A search yields a list of row positions that the model shows in place of
 * the whole file. Large reads and searches run on worker threads, which hand their results to the
 * window through its event loop, and the destructor joins both threads.
 */
#include "qt/qt_history.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <system_error>

#include "common/codec.h"
#include "common/file_io.h"
#include "printing/history.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/qt_window_menu.h"
#include "shell/main_form.h"

namespace penko {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Up to this many rows a history is read and searched at once; beyond, on a
// thread, so that the window keeps answering.
constexpr std::uintmax_t kThreadedBytes = 4u << 20;
// Compared with the rows of the whole file, not of the last result: 40000 rows are still searched
// at once, 40001 on the thread. The read has to go by bytes, since the rows are known only after
// it.
constexpr size_t kThreadedRows = 40000;

QString decoded(std::string_view cp932) { return QString::fromStdString(codec::toUtf8(cp932)); }

} // namespace

// The filter goes with the old file, because its positions would point at other rows, or past the
// end, in the new one. Until the next setFilter every row shows.
void HistoryModel::setFile(std::shared_ptr<const HistoryFile> file) {
    beginResetModel();
    m_file = std::move(file);
    m_visible.reset();
    endResetModel();
}

// Returns positions counted from the newest line, not indexes into the file: in a file of 5 lines
// a hit on index 4 is stored as 0, and rowOf turns it back into 4. A cancelled search returns an
// empty list, which looks like no hits, so the caller has to check its own flag.
std::vector<uint32_t> HistoryModel::matching(const HistoryFile& file, const QString& text,
                                             const std::atomic<bool>* cancelled) {
    std::vector<uint32_t> rows;
    const QString needle = text.trimmed();
    const size_t n = file.size();
    for (size_t shown = 0; shown < n; ++shown) {
        // The flag is looked at on rows 0, 1024, 2048 and so on, which keeps the check cheap. A
        // null pointer means the search runs to its end.
        if (cancelled && (shown & 1023) == 0 && cancelled->load())
            return {};
        const size_t i = n - 1 - shown;
        bool hit;
        // A line that is no record is searched as a whole. For a record the full answer is
        // searched, though the table shows just its first line, so a hit may be visible only in
        // the tooltip.
        if (!file.isRecord(i))
            hit = decoded(file.line(i)).contains(needle, Qt::CaseInsensitive);
        else
            hit = QString::fromLatin1(file.date(i).data(), static_cast<qsizetype>(file.date(i).size()))
                      .contains(needle, Qt::CaseInsensitive) ||
                  decoded(file.organiser(i)).contains(needle, Qt::CaseInsensitive) ||
                  decoded(file.prize(i)).contains(needle, Qt::CaseInsensitive) ||
                  toQString(file.answer(i)).contains(needle, Qt::CaseInsensitive);
        if (hit)
            rows.push_back(static_cast<uint32_t>(shown));
    }
    return rows;
}

// No value means no filter and shows every row; an empty list means a search without hits and
// shows none. The positions must come from the file the model holds now, as they are not checked
// here.
void HistoryModel::setFilter(std::optional<std::vector<uint32_t>> rows) {
    beginResetModel();
    m_visible = std::move(rows);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_visible ? m_visible->size() : total());
}

// Needs a file and a row below rowCount(), neither of which it checks. With 5 lines and the filter
// {1, 3}, shown row 1 gives position 3 and so index 5 - 1 - 3 = 1.
size_t HistoryModel::rowOf(int shownRow) const {
    const size_t shown = m_visible ? (*m_visible)[static_cast<size_t>(shownRow)] : static_cast<size_t>(shownRow);
    return m_file->size() - 1 - shown; // newest first
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // Has to come before rowOf, which would otherwise follow a null file or read past the filter's
    // end.
    if (!index.isValid() || !m_file || index.row() >= rowCount())
        return {};
    const size_t i = rowOf(index.row());
    const bool record = m_file->isRecord(i);
    switch (role) {
    case Qt::DisplayRole:
        if (!record)
            return index.column() == Organiser ? decoded(m_file->line(i)) : QString();
        switch (index.column()) {
        case Date:
            return QString::fromLatin1(m_file->date(i).data(), static_cast<qsizetype>(m_file->date(i).size()));
        case Organiser:
            return decoded(m_file->organiser(i));
        case Prize:
            return decoded(m_file->prize(i));
        default:
            return decoded(m_file->answerFirstLine(i));
        }
    case Qt::ToolTipRole:
        if (!record)
            return u("記録の形（日付 yy/mm/dd, で始まる行）になっていない行です。そのまま表示しています。");
        if (index.column() == Answer) {
            const std::string whole = m_file->answer(i);
            // A differing length means the answer goes on after the first line, which is all the
            // cell shows; a one-line answer gets no tooltip.
            if (whole.size() != m_file->answerFirstLine(i).size())
                return toQString(whole);
        }
        return {};
    case Qt::ForegroundRole:
        return record ? QVariant() : QVariant(QColor(120, 120, 120));
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by section, so the captions must stay in the order of the Column enum.
    const char* names[ColumnCount] = {"日付", "応募先", "賞品", "答え・作品"};
    return u(names[section]);
}

std::vector<HistoryRow> HistoryModel::shown() const {
    std::vector<HistoryRow> out;
    const int n = rowCount();
    out.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        out.push_back(m_file->row(rowOf(r)));
    return out;
}

HistoryWindow::HistoryWindow(const std::filesystem::path& rireki, QWidget* parent) : QDialog(parent), m_rireki(rireki) {
    // findHistoryWindow looks the window up by this name, so the two must stay the same.
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(u("応募履歴"));
    setSizeGripEnabled(true);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u("検索:"), this));
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(u("日付・応募先・賞品・答えのどれかに含まれる文字"));
    top->addWidget(m_search, 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    m_view = new QTableView(this);
    m_view->setModel(&m_model);
    m_view->verticalHeader()->setVisible(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(HistoryModel::Date, 80);
    m_view->setColumnWidth(HistoryModel::Organiser, 210);
    m_view->setColumnWidth(HistoryModel::Prize, 120);
    middle->addWidget(m_view, 3);
    m_counts = new QTableWidget(this);
    m_counts->setColumnCount(2);
    m_counts->setHorizontalHeaderLabels({u("件数"), u("応募先")});
    m_counts->verticalHeader()->setVisible(false);
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counts->horizontalHeader()->setStretchLastSection(true);
    m_counts->setColumnWidth(0, 48);
    m_counts->setWordWrap(false);
    m_counts->setToolTip(u("応募先ごとの記録の数です。クリックでその応募先を検索します。"));
    middle->addWidget(m_counts, 1);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("historyStatus"));
    bottom->addWidget(m_status, 1);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0); // busy, for as long as a read or a search runs
    m_busy->setMaximumWidth(160);
    m_busy->hide();
    bottom->addWidget(m_busy);
    auto* csv = new QPushButton(u("CSV に書き出す…"), this);
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto* close = new QPushButton(u("閉じる"), this);
    bottom->addWidget(csv);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // textChanged also fires for setText, so a click on a count starts the search without a call
    // of its own.
    connect(m_search, &QLineEdit::textChanged, this, [this] { filter(); });
    // Either column takes the organiser from column 1. The search looks in all fields for a part
    // of the text, so it can find more rows than the count says.
    connect(m_counts, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QTableWidgetItem* item = m_counts->item(row, 1))
            m_search->setText(item->text());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(csv, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, u("CSV に書き出す"), u("rireki.csv"),
                                                          u("CSV (*.csv);;すべてのファイル (*)"));
        if (path.isEmpty())
            return;
        // Errors are shown here because an exception must not pass out of a slot into Qt's event
        // loop.
        try {
            exportCsv(std::filesystem::path(path.toStdString()));
        } catch (const Error& e) {
            QMessageBox::critical(this, windowTitle(), toQString(e.text() + " " + e.where()));
        }
    });
}

// Both threads use this window, and destroying a std::thread that is still joinable ends the
// program. The flag is set first so that a running search stops early; a read has no such check
// and is waited for to its end.
HistoryWindow::~HistoryWindow() {
    m_cancelSearch = true;
    if (m_reader.joinable())
        m_reader.join();
    if (m_searcher.joinable())
        m_searcher.join();
}

// Uses no member of the window, so it can run on either thread. Organisers are sorted by falling
// count, equal counts by name: A 2, B 5, C 2 becomes B, A, C.
HistoryWindow::Loaded HistoryWindow::read(const std::filesystem::path& path) {
    Loaded l;
    auto file = std::make_shared<HistoryFile>(HistoryFile::load(path));
    l.counts = file->organiserCounts();
    std::sort(l.counts.begin(), l.counts.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    l.file = std::move(file);
    return l;
}

void HistoryWindow::reload() {
    // The thread stays joinable from its start until its result has been taken in below, so a
    // second reload in that time does nothing.
    if (m_reader.joinable())
        return; // a read is under way
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_rireki, ec);
    // When the size cannot be had, the read is tried here anyway, and HistoryFile::load decides
    // what that means.
    if (ec || size <= kThreadedBytes) {
        loaded(read(m_rireki)); // an error reaches the caller's frame
        return;
    }
    m_status->setText(u("読み込み中…"));
    m_busy->show();
    // The window's destructor waits for the thread, so `this` outlives it;
    // the rows, or what went wrong, reach the window through its event loop.
    m_reader = std::thread([this, path = m_rireki] {
        Loaded l;
        // An exception leaving a thread's function would end the program, so a failure is carried
        // to the window as a value.
        std::optional<Error> failure;
        try {
            l = read(path);
        } catch (const Error& e) {
            failure = e;
        } catch (const std::bad_alloc&) {
            failure = Error(ErrOutOfMemory, sj("メモリが不足しています。"), displayName(path));
        }
        QMetaObject::invokeMethod(
            this,
            [this, l = std::move(l), failure = std::move(failure)]() mutable {
                // Posting this call is the thread's last step, so the join hardly waits. It also
                // makes the next reload possible.
                m_reader.join();
                m_busy->hide();
                if (failure) {
                    // Empties the table and the counts. The message has to follow, since loaded()
                    // ends in filter(), which writes the status line itself.
                    loaded({});
                    m_status->setText(toQString(failure->text()));
                    if (m_report)
                        m_report(*failure);
                    return;
                }
                loaded(std::move(l));
            },
            Qt::QueuedConnection);
    });
}

// Without a file an empty one stands in. The search runs again at the end because setFile dropped
// the filter while the text is still in the field.
void HistoryWindow::loaded(Loaded l) {
    m_model.setFile(l.file ? std::move(l.file) : std::make_shared<HistoryFile>());
    m_counts->setRowCount(static_cast<int>(l.counts.size()));
    for (size_t i = 0; i < l.counts.size(); ++i) {
        auto* n = new QTableWidgetItem(QString::number(l.counts[i].second));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_counts->setItem(static_cast<int>(i), 0, n);
        m_counts->setItem(static_cast<int>(i), 1, new QTableWidgetItem(decoded(l.counts[i].first)));
    }
    filter();
}

void HistoryWindow::filter() {
    const QString text = m_search->text().trimmed();
    // Marks results of earlier searches as stale: if search 7 has already queued its rows when the
    // text changes, the number is 8 by the time they arrive and they are dropped.
    const unsigned number = ++m_searchNumber;
    // The order matters: raise the flag, join, then lower it. Lowered before the join, it could
    // let the old search run on while the window waits. The join is also needed because assigning
    // to a joinable std::thread ends the program.
    m_cancelSearch = true;
    if (m_searcher.joinable())
        m_searcher.join();
    m_cancelSearch = false;
    // This shared pointer keeps the file alive for the search thread even if setFile replaces the
    // model's own meanwhile.
    const auto file = m_model.file();
    if (text.isEmpty() || !file) {
        m_model.setFilter(std::nullopt);
        showStatus();
        return;
    }
    if (file->size() <= kThreadedRows) {
        m_model.setFilter(HistoryModel::matching(*file, text));
        showStatus();
        return;
    }
    m_status->setText(u("検索中…"));
    m_busy->show();
    m_searcher = std::thread([this, file, text, number] {
        std::vector<uint32_t> rows = HistoryModel::matching(*file, text, &m_cancelSearch);
        // A cancelled search returned an empty list, which must not be shown as no hits.
        if (m_cancelSearch)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, rows = std::move(rows), number]() mutable {
                if (number != m_searchNumber)
                    return; // a later search has taken its place
                m_busy->hide();
                m_model.setFilter(std::move(rows));
                showStatus();
            },
            Qt::QueuedConnection);
    });
}

void HistoryWindow::showStatus() {
    // Needed here too, because a cancelled search posts nothing that would hide the bar.
    m_busy->hide();
    m_status->setText(u("%1 件中 %2 件").arg(m_model.total()).arg(m_model.rowCount()));
}

// Writes only the rows the search left, in the order shown. The pointers lead into rows, which
// must stay unchanged until historyCsv has built the text.
void HistoryWindow::exportCsv(const std::filesystem::path& path) const {
    const std::vector<HistoryRow> rows = m_model.shown();
    std::vector<const HistoryRow*> shown;
    shown.reserve(rows.size());
    for (const HistoryRow& r : rows)
        shown.push_back(&r);
    replaceFile(path, historyCsv(shown));
}

HistoryWindow* findHistoryWindow(QWidget& window) {
    return window.findChild<HistoryWindow*>(QStringLiteral("historyWindow"), Qt::FindDirectChildrenOnly);
}

// The window is made once and found again later, so its path is the folder of the first opening;
// each opening reads the file anew.
void openHistory(QtPlatform& platform, MainForm& form) {
    HistoryWindow* w = findHistoryWindow(platform.window());
    if (!w) {
        w = new HistoryWindow(historyFile(form.folder()), &platform.window());
        w->setWindowFlag(Qt::Window);
    }
    // A read on the thread reports what went wrong as a read here would.
    w->setReport([&form](const Error& e) { form.runAction("HISTORY", [&e] { throw e; }); });
    form.runAction("HISTORY", [w] { w->reload(); });
    w->show();
    w->raise();
    w->activateWindow();
}

// The action keeps references, so platform and form must live as long as the menu item can be
// used.
void installHistory(QtPlatform& platform, MainForm& form) {
    setWindowAction(platform.window(), WindowAction::History, [&platform, &form] { openHistory(platform, form); });
}

} // namespace penko
