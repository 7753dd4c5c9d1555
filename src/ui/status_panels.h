#pragma once

#include <QDate>
#include <array>

class QLabel;
class QStatusBar;
class QTimer;
class QWidget;

namespace hestrel::ui {

// The main window's status bar: five sunken panels side by side, the project description, the
// marker 已更改, the date, the weekday and the studio's name; and a passing note.
class StatusPanels {
public:
    explicit StatusPanels(QWidget* window);

    QStatusBar* bar() const { return bar_; }
    void showDescription(const QString& description);
    void showModified(bool modified);
    // The date and its weekday, written once at the first showing.
    void showDate(const QDate& today);
    QString text(int panel) const;
    // A passing word on what a command did ("已撤销: 修改工程参数"): for `milliseconds` it stands
    // in place of the date, the weekday and the studio's name; the description and 已更改 stay.
    void showNote(const QString& note, int milliseconds);

private:
    QStatusBar* bar_;
    std::array<QLabel*, 5> panels_{};
    QLabel* note_;
    QTimer* noteTime_;
};

}  // namespace hestrel::ui
