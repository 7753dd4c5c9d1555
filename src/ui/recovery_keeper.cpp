#include "recovery_keeper.h"

#include <QTimer>

#include "report/platform.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {

QString RecoveryKeeper::folder() {
    // Qt 6.4 knows no state location: the system's own rule.
    return userPath(platform::stateFolder()) + QStringLiteral("/hestrel");
}

RecoveryKeeper::RecoveryKeeper(QObject* parent, const OpenReport& report)
    : QObject(parent), report_(report), typing_(new QTimer(this)), copy_(localPath(folder())) {
    setObjectName(QStringLiteral("RecoveryKeeper"));
    typing_->setObjectName(QStringLiteral("RecoveryTimer"));
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingDelayMs);
    connect(typing_, &QTimer::timeout, this, &RecoveryKeeper::keepNow);
}

void RecoveryKeeper::commandDone() {
    keepNow();
}

void RecoveryKeeper::typed() {
    // Counted from the first change not yet kept, so that steady typing is kept as well.
    if (!typing_->isActive()) typing_->start();
}

void RecoveryKeeper::keepNow() {
    typing_->stop();
    if (report_.unsaved()) {
        copy_.keep(encodeWorkingState(report_.workingState()), report_.text());
    } else {
        copy_.discard();
    }
}

void RecoveryKeeper::ended() {
    typing_->stop();
    copy_.discard();
}

std::vector<LeftCopy> RecoveryKeeper::leftCopies() const {
    return claimLeftCopies(localPath(folder()));
}

}  // namespace hestrel::ui
