#include "recent_reports.h"

#include <QSettings>
#include <memory>

namespace hestrel::ui {
namespace {

const char* const kKey = "recentReports";

std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Hestrel"), QStringLiteral("Hestrel"));
}

}  // namespace

QStringList RecentReports::list() const {
    return settings()->value(QLatin1String(kKey)).toStringList();
}

void RecentReports::add(const QString& path) {
    QStringList paths = list();
    if (paths.value(0) == path) return;  // the settings file is not written again for nothing
    paths.removeAll(path);
    paths.prepend(path);
    store(paths.mid(0, kKept));
}

void RecentReports::remove(const QString& path) {
    QStringList paths = list();
    paths.removeAll(path);
    store(paths);
}

void RecentReports::store(const QStringList& paths) {
    settings()->setValue(QLatin1String(kKey), paths);
}

}  // namespace hestrel::ui
