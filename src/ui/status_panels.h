#pragma once

#include <QDate>
#include <array>

class QLabel;
class QStatusBar;
class QWidget;

namespace hestrel::ui {

// The main window's status bar: five sunken panels side by side, the project description, the
// marker 已更改, the date, the weekday and the studio's name.
class StatusPanels {
public:
    explicit StatusPanels(QWidget* window);

    QStatusBar* bar() const { return bar_; }
    void showDescription(const QString& description);
    void showModified(bool modified);
    // The date and its weekday, written once at the first showing.
    void showDate(const QDate& today);
    QString text(int panel) const;

private:
    QStatusBar* bar_;
    std::array<QLabel*, 5> panels_{};
};

}  // namespace hestrel::ui
