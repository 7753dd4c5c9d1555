#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QToolButton;

namespace hestrel::ui {

// The reports last opened or saved, newest first, kept in the user's configuration folder
// (Hestrel/Hestrel.conf), so that every run and every copy of the program offers the same. The
// Open button's arrow lists them.
class RecentReports : public QObject {
    Q_OBJECT
public:
    static constexpr int kKept = 8;

    explicit RecentReports(QToolButton* openButton);

    QStringList list() const;
    // The file opened or saved comes first; the oldest beyond eight drops off.
    void add(const QString& path);
    void remove(const QString& path);

signals:
    // The user chose this report from the list.
    void chosen(const QString& path);

private:
    void fillMenu(QMenu* menu);
    static void store(const QStringList& paths);
};

}  // namespace hestrel::ui
