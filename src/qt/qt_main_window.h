#pragma once
// MAINFORM on Qt Widgets, built from the layout table: fixed client size,
// absolute geometry, creation order as tab order.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "shell/layout.h"

namespace penko {

// The program's own 32 x 32 icon.
QIcon appIcon();

class QtMainWindow : public QWidget {
    Q_OBJECT
public:
    // Client height: the outer height less the frame and the caption bar the
    // layout's outer size was measured with (4 px frame, 19 px caption).
    static constexpr int kCaptionHeight = 19;

    explicit QtMainWindow(QWidget* parent = nullptr);
    ~QtMainWindow() override;

    Control* control(std::string_view name) const;
    QWidget* widget(std::string_view name) const;
    // Puts bar above the form: the window grows by its height and every
    // control moves down by it, so the form keeps its client area and each
    // control its place in it.
    void placeMenuBar(QWidget* bar);
    // Where the form starts: the menu bar's height, 0 without one.
    int formTop() const { return m_formTop; }
    // Called with "<NAME>_ON" for a button press, "<NAME>_CLICK" for a label press.
    void setEventSink(std::function<void(const std::string&)> sink) { m_sink = std::move(sink); }

private:
    // One control from its layout row: the kind's own widget, then the
    // placement, font and visibility every kind shares.
    void build(const ControlLayout& row);
    QWidget* buildButton(const ControlLayout& row);
    QWidget* buildLabel(const ControlLayout& row);
    QWidget* buildEdit(const ControlLayout& row);
    void fire(const std::string& procedure);

    std::map<std::string, std::unique_ptr<Control>, std::less<>> m_controls;
    std::map<std::string, QWidget*, std::less<>> m_widgets;
    std::function<void(const std::string&)> m_sink;
    int m_formTop = 0;
};

} // namespace penko
