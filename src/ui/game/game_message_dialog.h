#pragma once

#include <QDialog>

class QToolButton;

namespace hestrel::ui {

// The game's own small question box (确认): a message with 确定 and 取消, or with 确定 alone.
// Each one keeps its own result.
class GameMessageDialog : public QDialog {
    Q_OBJECT
public:
    GameMessageDialog(QWidget* owner, const QString& message);
    // 确定 alone, near the middle.
    void onlyOk();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* ok_;
    QToolButton* cancel_;
};

}  // namespace hestrel::ui
