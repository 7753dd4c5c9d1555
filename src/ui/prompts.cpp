#include "prompts.h"

#include <QFileDialog>
#include <QMessageBox>

#include "confirm_dialog.h"

namespace hestrel::ui {

bool Prompts::ask(QWidget* owner, const QString& question) {
    ConfirmDialog dialog(owner);
    dialog.setMessage(question);
    return dialog.exec() == QDialog::Accepted;
}

void Prompts::message(QWidget* owner, const QString& text) {
    ConfirmDialog dialog(owner);
    dialog.setMessage(text);
    dialog.showAsMessage();
    dialog.exec();
}

void Prompts::error(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hestrel"), text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);  // a quoted "<b>" is shown, not obeyed
    box.exec();
}

QString Prompts::chooseFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace hestrel::ui
