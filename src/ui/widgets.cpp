#include "widgets.h"

#include <QIcon>
#include <QToolButton>

// Outside any namespace, as the resource loader needs.
static void loadIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace hestrel::ui {

void loadResources() {
    loadIcons();
}

QToolButton* flatButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& icon, const QRect& place) {
    auto* button = new QToolButton(parent);
    nameControl(button, name, caption);
    button->setText(caption);
    if (!icon.isEmpty()) {
        button->setIcon(QIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

void nameControl(QWidget* widget, const QString& name, const QString& accessibleName) {
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
}

}  // namespace hestrel::ui
