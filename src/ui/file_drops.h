#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace hestrel::ui {

// A file dropped from a file manager anywhere on `window`, also on one of its entry fields
// (which would take the file's path as text), is reported by dropped() once the drop is over,
// so that the questions that may follow do not hold the file manager.
class FileDrops : public QObject {
    Q_OBJECT
public:
    explicit FileDrops(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void dropped(const QString& path);

private:
    QWidget* window_;
};

}  // namespace hestrel::ui
