/*
 * Lays out the report view above its find bar and connects both to the controller. Right-clicks
 * become a menu whose room actions call the controller, while the moves to a line or room bring
 * the view up to date and then select text in it.
 */
#include "report_panel.h"

#include <QKeySequence>
#include <QMenu>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "ui/prompts.h"
#include "ui/report_controller.h"
#include "ui/report_view/find_bar.h"
#include "ui/report_view/report_view.h"
#include "ui/text_bridge.h"

namespace hestrel::ui {

ReportPanel::ReportPanel(QWidget* parent, ReportController& controller, Prompts& prompts)
    : QFrame(parent), controller_(controller), prompts_(prompts) {
    setObjectName(QStringLiteral("Panel4"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(1, 1, 1, 1);
    view_ = new ReportView(this, QStringLiteral("FHMemo"), QStringLiteral("计算书"),
                           controller_.report().text());
    fill->addWidget(view_);
    findBar_ = new FindBar(this, *view_);
    fill->addWidget(findBar_);

    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        std::unique_ptr<QMenu> menu(menuAt(at));
        // The point is in the viewport's coordinates, not the frame's. exec() returns when the
        // menu closes, and the pointer then deletes it.
        menu->exec(view_->viewport()->mapToGlobal(at));
    });
}

void ReportPanel::openFind() {
    findBar_->open();
}

QMenu* ReportPanel::menuAt(QPoint at) {
    QMenu* menu = view_->createContextMenu();
    menu->setObjectName(QStringLiteral("ReportMenu"));
    const std::optional<RoomBlock> room = controller_.report().roomAtLine(view_->lineAt(at));
    if (!room) return menu;
    menu->addSeparator();
    // The block is captured by value, as the action fires after this method has returned; it is
    // known to be set from here on.
    connect(menu->addAction(QStringLiteral("修改此房间...")), &QAction::triggered, this,
            [this, room] { controller_.editRoom(*room); });
    connect(menu->addAction(QStringLiteral("删除此房间")), &QAction::triggered, this,
            [this, room] { controller_.deleteRoom(*room); });
    return menu;
}

void ReportPanel::showLine(int line) {
    // Refreshed first, so that the line number is looked up in the present text and not in the
    // lines of an earlier one.
    view_->refresh();
    view_->selectLine(line);
}

void ReportPanel::goToRoom() {
    const QString number =
        prompts_.askText(window(), QStringLiteral("GoToRoomDlg"), QStringLiteral("转到房间"),
                         QStringLiteral("房间编号:"));
    if (number.isEmpty()) return;
    prompts_.run(window(), [&] {
        view_->refresh();
        // Asked again, the next room of that number; after the last, the first again.
        const std::optional<RoomBlock> room =
            controller_.report().nextRoomNumbered(toGbk(number), view_->caretLine());
        if (!room) {
            prompts_.message(window(), QStringLiteral("没有编号为 %1 的房间.").arg(number));
            return;
        }
        // Leaves the caret at the end of the block, from where a repeated request searches on.
        view_->showText(room->roomBegin, room->end);
    });
}

}  // namespace hestrel::ui
