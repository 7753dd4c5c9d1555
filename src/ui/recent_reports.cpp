/*
 * Keeps the list of recent reports in the user's settings and offers it as a menu on the Open
 * button. The list is not held in memory: the menu is rebuilt from the settings each time it
 * opens.
 */
#include "recent_reports.h"

#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <memory>

#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

const char* const kKey = "recentReports";

// A fresh object for each use; its destructor writes pending changes out, so a stored list does
// not wait for the program's end.
std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Hestrel"), QStringLiteral("Hestrel"));
}

}  // namespace

RecentReports::RecentReports(QToolButton* openButton) : QObject(openButton) {
    // The arrow beside the picture opens the list; the picture itself still opens the dialog.
    auto* menu = new QMenu(openButton);
    nameControl(menu, QStringLiteral("RecentMenu"), QStringLiteral("最近的计算书"));
    openButton->setMenu(menu);
    openButton->setPopupMode(QToolButton::MenuButtonPopup);
    openButton->setFixedWidth(52);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMenu(menu); });
}

void RecentReports::fillMenu(QMenu* menu) {
    menu->clear();
    const QStringList paths = list();
    if (paths.isEmpty()) menu->addAction(QStringLiteral("(没有最近的计算书)"))->setEnabled(false);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        QString shown = QDir::toNativeSeparators(path);
        // Qt takes a single & in a menu text as a shortcut mark, so a&b must be written a&&b.
        shown.replace(u'&', QStringLiteral("&&"));
        // The number is the entry's shortcut key. The path goes in last, so that a %2 in a file
        // name is not filled in.
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
}

QStringList RecentReports::list() const {
    return settings()->value(QLatin1String(kKey)).toStringList();
}

// A known path moves to the front instead of appearing twice: adding C to A, B, C gives C, A, B.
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
