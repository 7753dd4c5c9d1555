#include "file_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace hestrel::ui {
namespace {

// The first local file (not a folder) that a drag carries, or an empty text.
QString droppedFile(const QMimeData* data) {
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

FileDrops::FileDrops(QWidget* window) : QObject(window), window_(window) {
    window->setAcceptDrops(true);
    // Seen before the widget under the mouse, whichever it is.
    qApp->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* target = qobject_cast<QWidget*>(watched);
    auto* drop = static_cast<QDropEvent*>(event);
    const QString file = droppedFile(drop->mimeData());
    if (!target || target->window() != window_ || file.isEmpty()) return false;
    drop->acceptProposedAction();
    if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, file] { emit dropped(file); });
    return true;
}

}  // namespace hestrel::ui
