#pragma once

#include <QStringList>

namespace hestrel::ui {

// The reports last opened or saved, newest first, kept in the user's configuration folder
// (Hestrel/Hestrel.conf), so that every run and every copy of the program offers the same.
class RecentReports {
public:
    static constexpr int kKept = 8;

    QStringList list() const;
    // The file opened or saved comes first; the oldest beyond eight drops off.
    void add(const QString& path);
    void remove(const QString& path);

private:
    static void store(const QStringList& paths);
};

}  // namespace hestrel::ui
