#include "qt/qt_history.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

// Above this a RIREKI is read on a thread, so the window stays responsive.
constexpr std::uintmax_t kThreadedBytes = 4u << 20;

QString decoded(std::string_view cp932) { return QString::fromStdString(codec::toUtf8(cp932)); }

} // namespace

void HistoryModel::setRows(std::vector<HistoryRow> rows) {
    beginResetModel();
    std::reverse(rows.begin(), rows.end());
    m_rows = std::move(rows);
    m_texts.clear();
    m_texts.reserve(m_rows.size());
    for (const HistoryRow& r : m_rows) {
        Texts t;
        if (r.record) {
            t.columns[Date] = QString::fromLatin1(r.date.data(), static_cast<qsizetype>(r.date.size()));
            t.columns[Organiser] = decoded(r.organiser);
            t.columns[Prize] = decoded(r.prize);
            t.columns[Answer] = toQString(r.answer);
            t.answerFirstLine = t.columns[Answer].section(QLatin1Char('\n'), 0, 0);
        } else {
            t.columns[Organiser] = decoded(r.line);
        }
        m_texts.push_back(std::move(t));
    }
    m_visible.clear();
    endResetModel();
}

void HistoryModel::setFilter(const QString& text) {
    beginResetModel();
    m_visible.clear();
    const QString needle = text.trimmed();
    if (!needle.isEmpty())
        for (size_t i = 0; i < m_texts.size(); ++i)
            for (const QString& column : m_texts[i].columns)
                if (column.contains(needle, Qt::CaseInsensitive)) {
                    m_visible.push_back(static_cast<int>(i));
                    break;
                }
    m_filtered = !needle.isEmpty();
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_filtered ? m_visible.size() : m_rows.size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const size_t i = m_filtered ? static_cast<size_t>(m_visible[static_cast<size_t>(index.row())])
                                : static_cast<size_t>(index.row());
    const Texts& t = m_texts[i];
    const bool record = m_rows[i].record;
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == Answer ? t.answerFirstLine : t.columns[index.column()];
    case Qt::ToolTipRole:
        if (!record)
            return u("記録の形（日付 yy/mm/dd, で始まる行）になっていない行です。そのまま表示しています。");
        if (index.column() == Answer && t.columns[Answer] != t.answerFirstLine)
            return t.columns[Answer];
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
    const char* names[ColumnCount] = {"日付", "応募先", "賞品", "答え・作品"};
    return u(names[section]);
}

std::vector<const HistoryRow*> HistoryModel::shown() const {
    std::vector<const HistoryRow*> out;
    const int n = rowCount();
    out.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        out.push_back(
            &m_rows[m_filtered ? static_cast<size_t>(m_visible[static_cast<size_t>(r)]) : static_cast<size_t>(r)]);
    return out;
}

HistoryWindow::HistoryWindow(const std::filesystem::path& rireki, QWidget* parent) : QDialog(parent), m_rireki(rireki) {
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
    auto* csv = new QPushButton(u("CSV に書き出す…"), this);
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto* close = new QPushButton(u("閉じる"), this);
    bottom->addWidget(csv);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setFilter(text);
        m_status->setText(u("%1 件中 %2 件").arg(m_model.rows().size()).arg(m_model.rowCount()));
    });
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
        try {
            exportCsv(std::filesystem::path(path.toStdString()));
        } catch (const Error& e) {
            QMessageBox::critical(this, windowTitle(), toQString(e.text() + " " + e.where()));
        }
    });
}

HistoryWindow::~HistoryWindow() {
    if (m_reader.joinable())
        m_reader.join();
}

void HistoryWindow::reload() {
    if (m_reader.joinable())
        return; // a read is under way
    std::error_code ec;
    if (!std::filesystem::exists(m_rireki, ec)) {
        loaded({});
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(m_rireki, ec);
    if (ec || size <= kThreadedBytes) {
        loaded(readHistory(readWholeFile(m_rireki)));
        return;
    }
    m_status->setText(u("読み込み中…"));
    // The window's destructor waits for the thread, so `this` outlives it;
    // the rows reach the window through its event loop.
    m_reader = std::thread([this, path = m_rireki] {
        std::vector<HistoryRow> rows;
        try {
            rows = readHistory(readWholeFile(path));
        } catch (const Error&) {
        }
        QMetaObject::invokeMethod(
            this,
            [this, rows = std::move(rows)]() mutable {
                m_reader.join();
                loaded(std::move(rows));
            },
            Qt::QueuedConnection);
    });
}

void HistoryWindow::loaded(std::vector<HistoryRow> rows) {
    std::map<std::string, int> perOrganiser;
    for (const HistoryRow& r : rows)
        if (r.record)
            ++perOrganiser[r.organiser];
    m_model.setRows(std::move(rows));
    m_model.setFilter(m_search->text());
    std::vector<std::pair<std::string, int>> counts(perOrganiser.begin(), perOrganiser.end());
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    m_counts->setRowCount(static_cast<int>(counts.size()));
    for (size_t i = 0; i < counts.size(); ++i) {
        auto* n = new QTableWidgetItem(QString::number(counts[i].second));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_counts->setItem(static_cast<int>(i), 0, n);
        m_counts->setItem(static_cast<int>(i), 1, new QTableWidgetItem(decoded(counts[i].first)));
    }
    m_status->setText(u("%1 件中 %2 件").arg(m_model.rows().size()).arg(m_model.rowCount()));
}

void HistoryWindow::exportCsv(const std::filesystem::path& path) const {
    replaceFile(path, historyCsv(m_model.shown()));
}

HistoryWindow* findHistoryWindow(QWidget& window) {
    return window.findChild<HistoryWindow*>(QStringLiteral("historyWindow"), Qt::FindDirectChildrenOnly);
}

void openHistory(QtPlatform& platform, MainForm& form) {
    HistoryWindow* w = findHistoryWindow(platform.window());
    if (!w) {
        w = new HistoryWindow(historyFile(form.folder()), &platform.window());
        w->setWindowFlag(Qt::Window);
    }
    form.runAction("HISTORY", [w] { w->reload(); });
    w->show();
    w->raise();
    w->activateWindow();
}

void installHistory(QtPlatform& platform, MainForm& form) {
    setWindowAction(platform.window(), WindowAction::History, [&platform, &form] { openHistory(platform, form); });
}

} // namespace penko
