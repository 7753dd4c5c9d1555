#pragma once

#include <QRect>
#include <QString>

class QIcon;
class QToolButton;
class QWidget;

namespace hestrel::ui {

// The pictures are built into the library; a program or test using it loads them once first.
void loadResources();

// One of the program's pictures (":/icons/...svg"). Each is drawn once for the whole run and
// shared by every window that shows it, so that dialogs made anew for each use open quickly.
const QIcon& picture(const QString& path);

// A flat button with a picture and its caption beside it that never takes the keyboard focus,
// so Enter, Space and the arrows keep going to the fields (and to the game).
QToolButton* flatButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& icon, const QRect& place);

// Names a control for tests and tools, and in Chinese for screen readers.
void nameControl(QWidget* widget, const QString& name, const QString& accessibleName);

}  // namespace hestrel::ui
