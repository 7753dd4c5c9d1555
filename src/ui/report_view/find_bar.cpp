/*
 * Turns typing, buttons and keys into searches in the report view and shows the view's answer.
 * Requests go to the view by signal or direct call; the answer comes back through findChanged(),
 * on which showCount() reads the match numbers. The bar keeps no search state beyond the text in
 * its field, and it starts hidden.
 */
#include "find_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include "ui/report_view/report_view.h"
#include "ui/widgets.h"

namespace hestrel::ui {

FindBar::FindBar(QWidget* parent, ReportView& view) : QFrame(parent), view_(view) {
    nameControl(this, QStringLiteral("FindBar"), QStringLiteral("查找"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("查找:"), this));
    edit_ = new QLineEdit(this);
    nameControl(edit_, QStringLiteral("FindEdit"), QStringLiteral("查找内容"));
    edit_->setFixedWidth(160);
    row->addWidget(edit_);
    auto button = [this, row](const char* name, const char* caption, const char* icon) {
        auto* made = flatButton(this, QString::fromLatin1(name), QString::fromUtf8(caption),
                                QString::fromLatin1(icon), QRect());
        // A button whose icon is missing, as with the empty names below, shows its caption instead
        // of an empty face.
        if (made->icon().isNull()) made->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pressableByKeys(made);
        row->addWidget(made);
        return made;
    };
    QToolButton* previous = button("FindPrevSbtn", "上一处", "");
    QToolButton* next = button("FindNextSbtn", "下一处", "");
    count_ = new QLabel(this);
    nameControl(count_, QStringLiteral("FindCountLab"), QStringLiteral("查找结果"));
    row->addWidget(count_);
    row->addStretch();
    QToolButton* close = button("FindCloseSbtn", "关闭", ":/icons/cross.svg");

    // textEdited comes from the user's typing only, not from setText(), which is why open() starts
    // its search itself.
    connect(edit_, &QLineEdit::textEdited, &view_, &ReportView::find);
    connect(edit_, &QLineEdit::returnPressed, &view_, &ReportView::findNext);
    connect(next, &QToolButton::clicked, &view_, &ReportView::findNext);
    connect(previous, &QToolButton::clicked, &view_, &ReportView::findPrevious);
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(&view_, &ReportView::findChanged, this, &FindBar::showCount);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::dismiss);
    // These shortcuts belong to the parent, so they work while the bar is hidden; Escape belongs
    // to the bar and acts only with the focus inside it.
    for (const bool forward : {true, false}) {
        auto* shortcut = new QShortcut(
            forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3), parent);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { go(forward); });
    }
    hide();
}

void FindBar::open() {
    const QString selected = view_.selectedText();
    // A selection over several lines is not taken, and the field keeps its earlier text.
    if (!selected.isEmpty() && !selected.contains(u'\n')) edit_->setText(selected);
    // Shown before the search below, because showCount() leaves the label empty while the bar is
    // hidden.
    show();
    edit_->selectAll();
    edit_->setFocus(Qt::ShortcutFocusReason);
    view_.find(edit_->text());
}

void FindBar::go(bool forward) {
    if (!isVisible()) {
        open();
    } else if (forward) {
        view_.findNext();
    } else {
        view_.findPrevious();
    }
}

void FindBar::dismiss() {
    // Hidden first: endFind() emits findChanged() with no matches left, and a visible bar would
    // then report the text as not found.
    hide();
    view_.endFind();
    view_.setFocus(Qt::OtherFocusReason);
}

void FindBar::showCount() {
    const QString text = edit_->text();
    if (text.isEmpty() || !isVisible()) {
        count_->clear();
    } else if (view_.matchCount() == 0) {
        count_->setText(QStringLiteral("找不到“%1”").arg(text));
    } else {
        count_->setText(
            QStringLiteral("第 %1 处,共 %2 处").arg(view_.currentMatch()).arg(view_.matchCount()));
    }
}

}  // namespace hestrel::ui
