#include "qt/qt_main_window.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>

#include "common/codec.h"
#include "qt/qt_controls.h"
#include "qt/qt_text.h"

namespace penko {

namespace {

// The face names of the layout table resolved to the fonts installed here.
void installFontSubstitutions() {
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    // "System" was the Japanese system face of the desktop the layout was
    // drawn on; the UI font here usually has no Japanese, so IPAPGothic.
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("IPAPGothic"));
}

// Every face of the form holds all of CP932, the only text the program keeps,
// so no fallback face is ever needed; looking fallbacks up costs a tenth of
// the start-up. The face is asked for by its substitute's name: asked for by
// the layout's name, which no installed font has, Qt first sorts every font
// for fallbacks before it tries the substitute.
QFont layoutFont(const char* face, int points) {
    QFont f(QFont::substitute(QString::fromUtf8(face)), points);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QColor rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

void applyColours(QWidget* w, QPalette::ColorRole backgroundRole, uint32_t background) {
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, backgroundRole, rgb(background));
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::WindowText, Qt::black);
        p.setColor(group, QPalette::ButtonText, Qt::black);
    }
    w->setPalette(p);
}

} // namespace

QtMainWindow::QtMainWindow(QWidget* parent) : QWidget(parent) {
    installFontSubstitutions();
    const FormLayout& form = MAINFORM_LAYOUT;
    setObjectName(QString::fromLatin1(form.name));
    setWindowTitle(QString::fromUtf8(form.caption));
    setWindowIcon(appIcon());
    const QFont formFont = layoutFont(form.fontFace, form.fontPoints);
    // A QLineEdit lays its empty text out once in the application's font
    // before it takes its own; that font is never shown in the window, yet
    // loading it, and looking for its fallbacks, costs a face. Lent the form's
    // font while the controls are made, the edits find a face already loaded.
    // QGuiApplication's setter leaves the widget classes' own fonts alone.
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(formFont);
    setFont(formFont);
    const int frame = form.px.width - form.clientWidth;
    setFixedSize(form.clientWidth, form.px.height - frame - kCaptionHeight);
    move(form.px.left, form.px.top);

    for (const ControlLayout& row : CONTROL_LAYOUT)
        build(row);
    QGuiApplication::setFont(applicationFont);
    // Resolved again against the application's own font, as if never lent.
    setFont(formFont);
    // Creation order is the focus chain already; say it, so no later
    // reparenting can change it.
    QWidget* previous = nullptr;
    for (const ControlLayout& row : CONTROL_LAYOUT) {
        QWidget* w = m_widgets.at(row.name);
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::build(const ControlLayout& row) {
    QWidget* w = nullptr;
    switch (row.kind) {
    case ControlKind::Button:
        w = buildButton(row);
        break;
    case ControlKind::Label:
        w = buildLabel(row);
        break;
    case ControlKind::Edit:
        w = buildEdit(row);
        break;
    }
    w->setObjectName(QString::fromLatin1(row.name));
    if (row.fontFace)
        w->setFont(layoutFont(row.fontFace, row.fontPoints));
    w->setGeometry(row.px.left, row.px.top, row.px.width, row.px.height);
    if (row.flags & Hidden)
        w->setVisible(false);
    m_widgets[row.name] = w;
}

QWidget* QtMainWindow::buildButton(const ControlLayout& row) {
    auto* b = new QPushButton(QString::fromUtf8(row.caption), this);
    b->setAutoDefault(false);
    applyColours(b, QPalette::Button, row.background);
    connect(b, &QPushButton::clicked, this, [this, name = std::string(row.name)] { fire(name + "_ON"); });
    return b;
}

QWidget* QtMainWindow::buildLabel(const ControlLayout& row) {
    auto* l = new ClickLabel(this);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // Static texts keep to the top; only the horizontal alignment varies.
    l->setAlignment(Qt::AlignTop | ((row.flags & Centred) ? Qt::AlignHCenter : Qt::AlignLeft));
    if (row.flags & Border) {
        l->setFrameShape(QFrame::Box);
        l->setFrameShadow(QFrame::Plain);
        l->setLineWidth(1);
    }
    l->setAutoFillBackground(true);
    applyColours(l, QPalette::Window, row.background);
    l->setFocusPolicy(Qt::NoFocus);
    auto control = std::make_unique<QtLabelControl>(l);
    control->setText(sj(row.caption));
    m_controls[row.name] = std::move(control);
    connect(l, &ClickLabel::pressed, this, [this, name = std::string(row.name)] { fire(name + "_CLICK"); });
    return l;
}

QWidget* QtMainWindow::buildEdit(const ControlLayout& row) {
    // The hidden edits are stores for the procedures: never focused.
    const bool store = row.flags & Hidden;
    QWidget* w = nullptr;
    if (row.flags & MultiLine) {
        auto* e = new QPlainTextEdit(this);
        e->setLineWrapMode(QPlainTextEdit::NoWrap);
        e->setTabChangesFocus(true);
        const auto bars = (row.flags & ScrollBars) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        e->setHorizontalScrollBarPolicy(bars);
        e->setVerticalScrollBarPolicy(bars);
        m_controls[row.name] = std::make_unique<QtEditControl>(e, store);
        w = e;
    } else {
        auto* e = new QLineEdit(this);
        m_controls[row.name] = std::make_unique<QtEditControl>(e, store);
        w = e;
    }
    applyColours(w, QPalette::Base, row.background);
    if (store)
        w->setFocusPolicy(Qt::NoFocus);
    return w;
}

void QtMainWindow::placeMenuBar(QWidget* bar) {
    const int height = bar->sizeHint().height();
    bar->setParent(this);
    bar->setGeometry(0, 0, width(), height);
    for (const ControlLayout& row : CONTROL_LAYOUT)
        m_widgets.at(row.name)->move(row.px.left, row.px.top + height);
    setFixedSize(width(), this->height() - m_formTop + height);
    m_formTop = height;
    bar->show();
}

void QtMainWindow::fire(const std::string& procedure) {
    if (m_sink)
        m_sink(procedure);
}

Control* QtMainWindow::control(std::string_view name) const {
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second.get();
}

QWidget* QtMainWindow::widget(std::string_view name) const {
    auto it = m_widgets.find(name);
    return it == m_widgets.end() ? nullptr : it->second;
}

} // namespace penko
