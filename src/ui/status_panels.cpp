/*
 * Builds a status bar of five sunken labels and a sixth for passing notes, all in one strip, and
 * writes texts into them. Panels are addressed by position: 0 description, 1 change marker, 2
 * date, 3 weekday, 4 studio name, so the order of the constructor's table and the indices in the
 * methods must agree. showNote() puts the note in place of panels 2 to 4, and a single-shot timer
 * swaps them back.
 */
#include "status_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <tuple>

namespace hestrel::ui {
namespace {

// The weekday names by the day of the week counted from Monday as 1, as QDate counts.
QString weekdayText(int dayOfWeek) {
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四",
                                        "星期五", "星期六", "星期日"};
    // Monday, 1, takes index 0 and Sunday, 7, takes index 6.
    return QString::fromUtf8(names[(dayOfWeek - 1) % 7]);
}

}  // namespace

StatusPanels::StatusPanels(QWidget* window) : bar_(new QStatusBar(window)) {
    bar_->setObjectName(QStringLiteral("StbBar"));
    bar_->setFixedHeight(28);
    // The panels sit in one strip of their own, close together as on a classic status bar.
    auto* strip = new QWidget(bar_);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const std::tuple<int, Qt::Alignment, const char*> panels[] = {
        {300, Qt::AlignLeft, ""},
        {50, Qt::AlignCenter, ""},
        {100, Qt::AlignCenter, ""},
        {70, Qt::AlignCenter, ""},
        {50, Qt::AlignCenter, "QRV软件工作室"},
    };
    for (size_t i = 0; i < panels_.size(); ++i) {
        const auto& [width, alignment, text] = panels[i];
        auto* label = new QLabel(QString::fromUtf8(text), strip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(alignment | Qt::AlignVCenter);
        label->setMinimumWidth(width);
        const bool last = i + 1 == panels_.size();
        // The last panel has its width only as a minimum and stretches over what the window
        // leaves; the others stay fixed.
        if (!last) label->setFixedWidth(width);
        row->addWidget(label, last ? 1 : 0);
        panels_[i] = label;
    }
    note_ = new QLabel(strip);
    note_->setObjectName(QStringLiteral("StatusNoteLab"));
    note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    note_->hide();
    // Hidden widgets take no room in the layout, so a showing note gets the stretch that the
    // hidden last panel had.
    row->addWidget(note_, 1);
    noteTime_ = new QTimer(strip);
    noteTime_->setSingleShot(true);
    QObject::connect(noteTime_, &QTimer::timeout, note_, [this] {
        note_->hide();
        for (size_t i = 2; i < panels_.size(); ++i) panels_[i]->show();
    });
    bar_->addWidget(strip, 1);
}

void StatusPanels::showNote(const QString& note, int milliseconds) {
    for (size_t i = 2; i < panels_.size(); ++i) panels_[i]->hide();
    note_->setText(note);
    note_->show();
    // Starting a running timer begins its wait again, so a second note gets its full time and is
    // not cut off by the first one's timeout.
    noteTime_->start(milliseconds);
}

void StatusPanels::showDescription(const QString& description) {
    panels_[0]->setText(description);
}

void StatusPanels::showModified(bool modified) {
    panels_[1]->setText(modified ? QStringLiteral("已更改") : QString());
}

void StatusPanels::showDate(const QDate& today) {
    panels_[2]->setText(
        QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    panels_[3]->setText(weekdayText(today.dayOfWeek()));
}

QString StatusPanels::text(int panel) const {
    return panels_.at(static_cast<size_t>(panel))->text();
}

}  // namespace hestrel::ui
