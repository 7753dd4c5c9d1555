#pragma once

#include <QString>
#include <utility>

#include "core/error.h"

class QFileDialog;
class QPrintDialog;
class QWidget;

namespace hestrel::ui {

// Every modal question, message, error box and file choice of the calculator goes through
// here, so that a test can answer them in place of a user.
class Prompts {
public:
    virtual ~Prompts() = default;

    // A question in the confirmation dialog: true when the user answers 是.
    virtual bool ask(QWidget* owner, const QString& question);
    // A question whose 否 throws work away: Esc or the close box puts it off (Cancel), and the
    // command that asked stops.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askOrCancel(QWidget* owner, const QString& question);
    // A message in the confirmation dialog, with its one button 确定.
    virtual void message(QWidget* owner, const QString& text);
    // The error box: modal, error icon, one OK button, titled "Hestrel".
    virtual void error(QWidget* owner, const QString& text);
    // A line of text asked for in a small dialog named `name`; an empty text when the user
    // cancels or enters none.
    virtual QString askText(QWidget* owner, const QString& name, const QString& title,
                            const QString& label);
    // The chosen file's full path, or an empty text when the user cancels.
    virtual QString chooseFile(QFileDialog& dialog);
    // The print dialog: true when the user chose to print (its printer then holds the choices).
    virtual bool choosePrinter(QPrintDialog& dialog);

    // Runs a command; an Error stops it where it happened and is shown in the error box (with
    // the full stop the box adds). Returns whether the command ran to its end.
    template <typename Command>
    bool run(QWidget* owner, Command&& command) {
        try {
            std::forward<Command>(command)();
            return true;
        } catch (const Error& failure) {
            error(owner, QString::fromUtf8(withFullStop(failure.what())));
            return false;
        }
    }
};

}  // namespace hestrel::ui
