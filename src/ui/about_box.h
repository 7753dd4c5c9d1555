#pragma once

#include <QDialog>

namespace hestrel::ui {

// 关于Hestrel: the product name, version and comment. Created once; showing and closing it only
// shows and hides it. Nothing in it takes the focus, so the box itself gets every key.
class AboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit AboutBox(QWidget* mainWindow);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace hestrel::ui
