#include "prompts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>

#include "ui/confirm_dialog.h"
#include "ui/widgets.h"

namespace hestrel::ui {

bool Prompts::ask(QWidget* owner, const QString& question) {
    ConfirmDialog dialog(owner);
    dialog.setMessage(question);
    return dialog.exec() == QDialog::Accepted;
}

Prompts::Answer Prompts::askOrCancel(QWidget* owner, const QString& question) {
    ConfirmDialog dialog(owner);
    dialog.setMessage(question);
    dialog.allowCancel();
    switch (dialog.exec()) {
        case QDialog::Accepted:
            return Answer::Yes;
        case QDialog::Rejected:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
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

QString Prompts::askText(QWidget* owner, const QString& name, const QString& title,
                         const QString& label) {
    QInputDialog dialog(owner, kDialogFlags);
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue().trimmed() : QString();
}

QString Prompts::chooseFile(QFileDialog& dialog) {
    // The dialog is kept between uses: a name typed now must replace the last one, not follow
    // it. The open dialog's name field starts empty, the save dialog's with its name selected.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name && dialog.acceptMode() == QFileDialog::AcceptOpen) name->clear();
    if (name && dialog.acceptMode() == QFileDialog::AcceptSave) name->selectAll();
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The name completion's list is a window of its own, which would stay over the main window.
    if (name && name->completer()) name->completer()->popup()->hide();
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

bool Prompts::choosePrinter(QPrintDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace hestrel::ui
