#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "report/open_report.h"
#include "report/recovery_folder.h"

class QTimer;

namespace hestrel::ui {

// Keeps this run's recovery copy in step with what is unsaved (the report marked changed, or a
// room on the sheet): written at once after a room operation or a project command, within 30
// seconds after typing, and removed when nothing is left unsaved or the program ends normally.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int kTypingDelayMs = 30'000;

    // The folder of the copies: $XDG_STATE_HOME/hestrel, by default ~/.local/state/hestrel.
    static QString folder();

    // The open report's working state and text are read as they are whenever a copy is kept.
    RecoveryKeeper(QObject* parent, const OpenReport& report);

    void commandDone();
    void typed();
    // The user ended the program: nothing is kept.
    void ended();

    // Copies left by runs that ended abnormally, newest first.
    std::vector<LeftCopy> leftCopies() const;
    // Until the copy on disk is what was last kept.
    void wait() { copy_.wait(); }

private:
    void keepNow();

    const OpenReport& report_;
    QTimer* typing_;
    RecoveryCopy copy_;
};

}  // namespace hestrel::ui
