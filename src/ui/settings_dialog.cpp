#include "settings_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "core/error.h"
#include "core/project_fields.h"
#include "core/project_record.h"
#include "ui/city_lists.h"
#include "ui/numeric_input.h"
#include "ui/prompts.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// The 城市 lists make the climate page taller than the pages' place: the dialog grows by the
// difference, and what stands below the pages (the buttons) moves down with their edge.
void growToFitPages(QDialog* dialog, QTabWidget* pages) {
    const int grow = pages->minimumSizeHint().height() - pages->height();
    if (grow <= 0) return;
    const int edge = pages->geometry().bottom();
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->y() > edge) child->move(child->x(), child->y() + grow);
    }
    pages->resize(pages->width(), pages->height() + grow);
    dialog->setFixedSize(dialog->width(), dialog->height() + grow);
}

}  // namespace

SettingsDialog::SettingsDialog(Prompts& prompts, QWidget* parent, Confirm confirm,
                               const QString& name, const QString& caption)
    : QDialog(parent, kDialogFlags), prompts_(prompts), confirm_(std::move(confirm)) {
    shapeDialog(this, name, caption, QSize(309, 271));
    // Taken before a field sees them: a list field refuses Esc as a character, and Ctrl+Enter
    // carries the CR that moves to the next field.
    const std::pair<QKeySequence, void (SettingsDialog::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Return), &SettingsDialog::confirm},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), &SettingsDialog::confirm},
        {QKeySequence(Qt::Key_Escape), &SettingsDialog::reject},
    };
    for (const auto& [sequence, answer] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, answer);
    }
}

ListField* SettingsDialog::field(const char* name) {
    build();
    return fields_.at(name);
}

void SettingsDialog::showProject(const ProjectRecord& project) {
    build();
    const ProjectEntries entries = projectEntries(project);
    for (const ProjectField* shown : fieldsInRecordOrder()) {
        const QString text = fromGbk(entries[shown->entry]);
        if (shown->kind == FieldKind::Text) {
            description_->setPlainText(
                QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        } else {
            field(shown->name)->showValue(text);
        }
    }
}

void SettingsDialog::setVisible(bool visible) {
    if (visible) build();
    QDialog::setVisible(visible);
}

void SettingsDialog::build() {
    // The pages are made at the first showing (or the first look at a field), not at start:
    // many a run never shows them.
    if (pages_) return;
    pages_ = new QTabWidget(this);
    nameControl(pages_, QStringLiteral("PageControl1"), QStringLiteral("设置页"));
    pages_->tabBar()->setAttribute(Qt::WA_Hover);  // tabs light up under the mouse
    pages_->setGeometry(5, 5, 299, 232);
    for (size_t number = 0; number < kSettingsPages.size(); ++number) {
        pages_->addTab(buildPage(number), QString::fromUtf8(kSettingsPages[number]));
    }

    auto* ok = flatButton(this, QStringLiteral("OKSbtn"), QStringLiteral("确定"),
                          QStringLiteral(":/icons/tick.svg"), QRect(117, 242, 75, 22));
    auto* cancel = flatButton(this, QStringLiteral("CancleSbtn"), QStringLiteral("取消"),
                              QStringLiteral(":/icons/cross.svg"), QRect(205, 242, 75, 22));
    for (QToolButton* answer : {ok, cancel}) pressableByKeys(answer);
    connect(ok, &QToolButton::clicked, this, &SettingsDialog::confirm);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    growToFitPages(this, pages_);

    for (auto& [name, list] : fields_) {
        makeNumberField(
            list, list->lineEdit(),
            [this] { prompts_.message(this, QStringLiteral("请输入数字!")); },
            [this] { focusNextChild(); });
    }
    connect(fields_.at("wWenDu"), &ListField::userChanged, this,
            &SettingsDialog::coupleDensityToTemperature);
}

QWidget* SettingsDialog::group(const SettingsGroupRow& row) {
    const QString title = QString::fromUtf8(row.title);
    auto* box = new QGroupBox(title);
    nameControl(box, QString::fromLatin1(row.name), title);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(10, 4, 10, 6);
    form->setVerticalSpacing(4);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const ProjectField* field : fieldsInRecordOrder()) {
        if (field->group != row.group) continue;
        const QString label = QString::fromStdString(field->dialogLabel);
        auto* list =
            new ListField(box, QString::fromLatin1(field->name), listEntries(field->offered));
        list->setAccessibleName(QString(label).remove(u':'));
        list->setFixedSize(list->numberFieldWidth(), 22);
        fields_[field->name] = list;
        form->addRow(label, list);
    }
    return box;
}

QWidget* SettingsDialog::description(const ProjectField& field) {
    description_ = new QPlainTextEdit(QStringLiteral("在此输入本工程的信息.\n"));
    nameControl(description_, QString::fromLatin1(field.name), QString::fromUtf8(field.label));
    description_->setFixedSize(254, 80);
    description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setTabChangesFocus(true);
    return description_;
}

// A page of the dialog: its parts from the top down, groups across the page and a part of
// fixed width (the description) in the middle.
static QWidget* page(const std::vector<QWidget*>& parts) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    for (QWidget* part : parts) {
        const bool fixedWidth = part->minimumWidth() == part->maximumWidth();
        layout->addWidget(part, 0, fixedWidth ? Qt::AlignHCenter : Qt::Alignment());
    }
    layout->addStretch();
    return page;
}

QWidget* SettingsDialog::buildPage(size_t number) {
    std::vector<QWidget*> parts;
    for (const SettingsGroupRow& row : kSettingsGroups) {
        if (row.page != number) continue;
        if (row.name) {
            parts.push_back(group(row));
            continue;
        }
        // The description has no box: its text stands on the page itself.
        for (const ProjectField* field : fieldsInRecordOrder()) {
            if (field->group == row.group) parts.push_back(description(*field));
        }
    }
    // The city lists fill the outdoor temperature and density: above them, on their page.
    const auto outdoor = fields_.find("wWenDu");
    const auto density = fields_.find("wMiDu");
    if (outdoor != fields_.end() && density != fields_.end() && !cities_) {
        cities_ = new CityLists(outdoor->second, density->second, description_);
        parts.insert(parts.begin(), cities_);
    }
    return page(parts);
}

void SettingsDialog::coupleDensityToTemperature() {
    // A density typed by hand stays until a temperature is chosen from the list again.
    ListField* density = field("wMiDu");
    const int position = field("wWenDu")->position();
    if (density->position() != position) density->choose(position);
}

void SettingsDialog::confirm() {
    prompts_.run(this, [this] {
        // Every text must be one the report can hold before the record takes any of them.
        ProjectEntries entries;
        for (const ProjectField* entry : fieldsInRecordOrder()) {
            entries[entry->entry] =
                entry->kind == FieldKind::Text
                    ? toGbk(description_->toPlainText().replace(u'\n', QStringLiteral("\r\n")))
                    : toGbk(field(entry->name)->currentText());
        }
        confirm_(entries);
        accept();
    });
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Enter answers the dialog only on 确定 (or with Ctrl); elsewhere, as on a tab, it does
    // nothing.
    event->accept();
}

}  // namespace hestrel::ui
