/*
 * Edits one room in a modal dialog: header fields, a table of lines with one kind and six numbers
 * each, and below them a preview of the text the room gives. The widgets themselves hold the
 * edited state; room() reads them back into a RoomInput whenever the preview or the final block is
 * needed. Changes in the fields and cells lead to updatePreview(), which recomputes the whole
 * block. Code that changes several cells together blocks the table's signals first and updates the
 * preview once afterwards. The last table row is treated as the infiltration line, so adding,
 * removing and moving work around it.
 */
#include "room_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/element_kinds.h"
#include "core/gbk.h"
#include "core/project_record.h"
#include "report/room_corrections.h"
#include "ui/numeric_input.h"
#include "ui/prompts.h"
#include "ui/report_view/report_view.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

constexpr int kPositionRole = Qt::UserRole;  // a kind's list position, -1 when typed

// The index in this list is the kind's number. The stored kPositionRole, choose() and the disabled
// infiltration entry depend on that, so the order must not change.
QStringList kindTexts() {
    QStringList kinds;
    for (int position = 0; position < kKindCount; ++position) kinds << fromGbk(kindText(position));
    return kinds;
}

// The kind of a line: one of the ten kinds from the list, or a typed text. There is one
// infiltration line, the last, so 冷风 stands in the list but cannot be chosen for another.
class KindDelegate : public QStyledItemDelegate {
public:
    KindDelegate(QObject* parent, std::function<void(int row, int kind)> chosen)
        : QStyledItemDelegate(parent), chosen_(std::move(chosen)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* kinds = new ListField(parent, QStringLiteral("EditKindCmb"), kindTexts());
        if (auto* items = qobject_cast<QStandardItemModel*>(kinds->model())) {
            // Disabled rather than removed, so the positions of the other entries remain equal to
            // their kind numbers.
            items->item(kInfiltration)->setEnabled(false);
        }
        return kinds;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* kinds = static_cast<ListField*>(editor);
        // A missing role would read as 0, the first kind, and not as a typed text; setLine()
        // therefore stores -1 explicitly.
        const int position = index.data(kPositionRole).toInt();
        if (position >= 0) {
            kinds->choose(position);
        } else {
            kinds->showText(index.data().toString());
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* kinds = static_cast<ListField*>(editor);
        const int before = index.data(kPositionRole).toInt();
        const int position = kinds->position();
        // Text and position are stored as a pair, since room() reads both. A typed text goes in
        // with position -1.
        model->setData(index, position >= 0 ? kinds->itemText(position) : kinds->currentText());
        model->setData(index, position, kPositionRole);
        // Defaults are applied only when a listed kind replaces something else. Going from kind 2
        // to 2 leaves coefficients the user has changed alone, going from 2 to 3 or from a typed
        // text to 3 fills them anew, and a typed text gets none. The call comes last, when the
        // cell already holds the new kind.
        if (position >= 0 && position != before) chosen_(index.row(), position);
    }

private:
    std::function<void(int, int)> chosen_;
};

// A number cell takes what a number field of the room panel takes, typed or pasted.
class NumberDelegate : public QStyledItemDelegate {
public:
    NumberDelegate(QObject* parent, std::function<void()> refuse)
        : QStyledItemDelegate(parent), refuse_(std::move(refuse)) {}

    // The last callback commits before it closes, because closing alone would drop what was typed;
    // EditNextItem then takes the user on to the next cell. The casts are needed because
    // createEditor() is const while the delegate's signals are not.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("EditFieldEdit"));
        makeNumberField(
            edit, edit, refuse_,
            [this, edit] {
                emit const_cast<NumberDelegate*>(this)->commitData(edit);
                emit const_cast<NumberDelegate*>(this)->closeEditor(
                    edit, QAbstractItemDelegate::EditNextItem);
            },
            ClipboardKeys::Taken);
        return edit;
    }

private:
    std::function<void()> refuse_;
};

// Indexed by field number, 0 to 5, which is also the offset of the table column from FirstField.
// The same six fields mean different things on the two sorts of line: field 3 is 传热系数 for an
// element and 房间高度 for infiltration.
const char* const kElementHeadings[] = {"宽(米)",   "高(米)",   "温差(℃)",
                                        "传热系数", "方向附加", "其它附加"};
const char* const kInfiltrationHeadings[] = {"长(米)",   "宽(米)",   "温差(℃)",
                                             "房间高度", "空气密度", "换气时间"};

}  // namespace

// The field must be 0 to 5; there is no range check.
QString fieldHeading(bool infiltration, int field) {
    return QString::fromUtf8(infiltration ? kInfiltrationHeadings[field] : kElementHeadings[field]);
}

RoomEditor::RoomEditor(QWidget* owner, const ProjectRecord& project, const RoomInput& room,
                       Prompts& prompts)
    : QDialog(owner, kDialogFlags), project_(project), prompts_(prompts) {
    setObjectName(QStringLiteral("RoomEditDlg"));
    setAccessibleName(QStringLiteral("修改房间"));
    setWindowTitle(QStringLiteral("修改房间"));
    setModal(true);
    resize(660, 560);
    // The build order matters. The header fields must exist before they are filled, and filling
    // them fires change signals while there is no table to read yet. updatePreview() ignores these
    // because buildButtons() creates the preview last, so the first real preview is the explicit
    // call at the end.
    buildHeader();
    type_->setText(fromGbk(room.roomType));
    number_->setText(fromGbk(room.roomNumber));
    indoor_->showText(fromGbk(room.indoorTemperature));
    storeys_->setChecked(room.considerStoreys);
    buildLines(room);
    buildButtons();
    updatePreview();
}

void RoomEditor::buildHeader() {
    auto edit = [this](const QString& name, const QString& accessibleName) {
        auto* field = new QLineEdit(this);
        nameControl(field, name, accessibleName);
        connect(field, &QLineEdit::textChanged, this, &RoomEditor::updatePreview);
        return field;
    };
    type_ = edit(QStringLiteral("EditTypeEdit"), QStringLiteral("房间类型"));
    number_ = edit(QStringLiteral("EditNumberEdit"), QStringLiteral("房间编号"));
    // The first callback answers refused input, the second moves the focus on to the next control.
    makeNumberField(
        number_, number_, [this] { prompts_.message(this, QStringLiteral("请输入数字!")); },
        [this] { focusNextChild(); });
    indoor_ =
        new ListField(this, QStringLiteral("EditIndoorCmb"), listEntries(kIndoorTemperatures));
    indoor_->setAccessibleName(QStringLiteral("室内计算温度"));
    indoor_->setMinimumWidth(indoor_->numberFieldWidth());
    connect(indoor_, &QComboBox::currentTextChanged, this, &RoomEditor::updatePreview);
    storeys_ = new QCheckBox(QStringLiteral("考虑楼层"), this);
    nameControl(storeys_, QStringLiteral("EditStoreyChk"), QStringLiteral("考虑楼层"));
    connect(storeys_, &QCheckBox::toggled, this, &RoomEditor::updatePreview);
}

void RoomEditor::buildLines(const RoomInput& room) {
    // Seven columns: the kind and six number fields.
    lines_ = new QTableWidget(static_cast<int>(room.lines.size()), 7, this);
    nameControl(lines_, QStringLiteral("RoomLinesGrid"), QStringLiteral("围护结构"));
    QStringList headings{QStringLiteral("围护结构名称")};
    for (int field = 0; field < 6; ++field) headings << fieldHeading(false, field);
    lines_->setHorizontalHeaderLabels(headings);
    lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lines_->setSelectionMode(QAbstractItemView::SingleSelection);
    lines_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The table does not take ownership of a column delegate, so the delegates get it as their
    // parent. One NumberDelegate serves the six number columns.
    lines_->setItemDelegateForColumn(
        KindColumn,
        new KindDelegate(lines_, [this](int row, int kind) { applyDefaults(row, kind); }));
    auto* numbers = new NumberDelegate(
        lines_, [this] { prompts_.message(this, QStringLiteral("请输入数字!")); });
    for (int column = FirstField; column < FirstField + 6; ++column) {
        lines_->setItemDelegateForColumn(column, numbers);
        lines_->setColumnWidth(column, 72);
    }
    lines_->setColumnWidth(KindColumn, 96);
    for (int row = 0; row < lines_->rowCount(); ++row) {
        setLine(row, room.lines[static_cast<size_t>(row)]);
    }
    // Connected after the rows are filled, so that loading the room does not count as editing.
    connect(lines_, &QTableWidget::itemChanged, this, &RoomEditor::updatePreview);
    // The titles over the inputs are the room panel's for the line the user is on: length,
    // width, ... air-change time on the infiltration line.
    connect(lines_, &QTableWidget::currentCellChanged, this,
            [this](int row) { showHeadings(row); });
}

// With no current row (-1), or a row whose kind cell is not set yet, the element headings are
// shown.
void RoomEditor::showHeadings(int row) {
    const QTableWidgetItem* kind = row >= 0 ? lines_->item(row, KindColumn) : nullptr;
    const bool infiltration = kind && kind->data(kPositionRole).toInt() == kInfiltration;
    for (int i = 0; i < 6; ++i) {
        const char* heading = infiltration ? kInfiltrationHeadings[i] : kElementHeadings[i];
        QTableWidgetItem* title = lines_->horizontalHeaderItem(FirstField + i);
        if (title) title->setText(QString::fromUtf8(heading));
    }
}

// Fills a row with new items, replacing any it had. Signals are blocked because setting an item
// emits itemChanged, and the preview would then call room(), which expects an item in every cell,
// on a row still half filled.
void RoomEditor::setLine(int row, const RoomInput::Line& line) {
    const QSignalBlocker quiet(lines_);
    // An empty kind compares unequal to kInfiltration, so a typed kind counts as an ordinary
    // element.
    const bool infiltration = line.kind == kInfiltration;
    auto* kind = new QTableWidgetItem(fromGbk(line.kindText));
    kind->setData(kPositionRole, line.kind.value_or(-1));
    if (infiltration) {
        // The infiltration line stays what it is and where it is: the last line of the room.
        kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
        kind->setToolTip(QStringLiteral("冷风渗透: 每个房间的最后一行"));
    }
    lines_->setItem(row, KindColumn, kind);
    for (int i = 0; i < 6; ++i) {
        auto* field = new QTableWidgetItem(fromGbk(line.fields[static_cast<size_t>(i)]));
        field->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setToolTip(fieldHeading(infiltration, i));
        lines_->setItem(row, FirstField + i, field);
    }
}

void RoomEditor::buildButtons() {
    // Cut from the start of the list, so positions here are still kind numbers, and the
    // infiltration kind cannot be added.
    addKind_ = new ListField(this, QStringLiteral("AddKindCmb"), kindTexts().mid(0, kInfiltration));
    addKind_->setAccessibleName(QStringLiteral("添加的围护结构"));
    auto button = [this](const char* name, const char* caption, auto slot) {
        auto* made = flatButton(this, QString::fromLatin1(name), QString::fromUtf8(caption),
                                QString(), QRect());
        made->setToolButtonStyle(Qt::ToolButtonTextOnly);
        pressableByKeys(made);
        connect(made, &QToolButton::clicked, this, slot);
        return made;
    };
    auto* add = button("AddLineSbtn", "添加一行", [this] { addLine(); });
    auto* remove = button("RemoveLineSbtn", "删除一行", [this] { removeLine(); });
    auto* up = button("LineUpSbtn", "上移", [this] { moveLine(-1); });
    auto* down = button("LineDownSbtn", "下移", [this] { moveLine(1); });

    preview_ = new ReportView(this, QStringLiteral("EditPreviewMemo"),
                              QStringLiteral("修改后的房间"), previewText_);
    // Tab passes the preview by, while a click still gives it the focus for selecting and copying.
    preview_->setFocusPolicy(Qt::ClickFocus);

    auto* header = new QHBoxLayout;
    const std::pair<const char*, QWidget*> fields[] = {
        {"房间类型:", type_}, {"房间编号:", number_}, {"室内计算温度:", indoor_}};
    for (const auto& [label, field] : fields) {
        header->addWidget(new QLabel(QString::fromUtf8(label), this));
        header->addWidget(field);
    }
    header->addWidget(storeys_);
    header->addStretch();
    auto* edits = new QHBoxLayout;
    edits->addWidget(addKind_);
    for (QToolButton* made : {add, remove, up, down}) edits->addWidget(made);
    edits->addStretch();
    QHBoxLayout* answers = answerButtons(this, QStringLiteral("确定"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    // Spare height is shared between the table and the preview 3 to 2.
    layout->addWidget(lines_, 3);
    layout->addLayout(edits);
    layout->addWidget(new QLabel(QStringLiteral("确定后写入计算书的内容:"), this));
    layout->addWidget(preview_, 2);
    layout->addLayout(answers);
}

// Found by place, not by kind: the last row, or -1 when the table is empty.
int RoomEditor::infiltrationRow() const {
    return lines_->rowCount() - 1;
}

// Passes fields 3 to 5 through ApplyKindDefaults() and writes them back, leaving fields 0 to 2 of
// the row untouched. The row must already have its items, so addLine() calls setLine() first.
void RoomEditor::applyDefaults(int row, int kind) {
    ElementInputs inputs;
    for (int i = 3; i < 6; ++i) {
        inputs.fields[static_cast<size_t>(i)] =
            lines_->item(row, FirstField + i)->text().toStdString();  // number cells hold ASCII
    }
    // A project text that is no number stops the defaults where they stop on the panel.
    std::string failure;
    try {
        ApplyKindDefaults(project_, kind, inputs);
    } catch (const Error& error) {
        failure = error.what();
    }
    {
        // Without the block, each of the three cells would recompute the whole preview. The block
        // ends before the error is shown, so the prompt appears over cells that already hold their
        // new values.
        const QSignalBlocker quiet(lines_);
        for (int i = 3; i < 6; ++i) {
            lines_->item(row, FirstField + i)
                ->setText(fromGbk(inputs.fields[static_cast<size_t>(i)]));
        }
    }
    if (!failure.empty()) prompts_.error(this, fromMessage(withFullStop(failure).c_str()));
    updatePreview();
}

void RoomEditor::addLine() {
    // The new line takes the infiltration line's place and pushes it down: with 4 rows it goes in
    // at row 3 and infiltration becomes row 4. In an empty table -1 is raised to 0.
    const int row = std::max(0, infiltrationRow());
    const int kind = addKind_->position();
    RoomInput::Line line;
    line.kind = kind >= 0 ? std::optional<int>(kind) : std::nullopt;
    prompts_.run(
        this, [&] { line.kindText = kind >= 0 ? kindText(kind) : toGbk(addKind_->currentText()); });
    // An inserted row has no items. setLine() must fill it before applyDefaults() or
    // updatePreview() reads its cells.
    lines_->insertRow(row);
    setLine(row, line);
    if (kind >= 0) applyDefaults(row, kind);
    lines_->selectRow(row);
    lines_->setCurrentCell(row, FirstField);
    updatePreview();
}

void RoomEditor::removeLine() {
    const int row = lines_->currentRow();
    if (row < 0) return;
    if (row == infiltrationRow()) {
        prompts_.message(this, QStringLiteral("冷风行不能删除: 每个房间以一行冷风结束."));
        return;
    }
    lines_->removeRow(row);
    // Removing a row emits no itemChanged, so the preview is updated by hand.
    updatePreview();
}

void RoomEditor::moveLine(int step) {
    const int row = lines_->currentRow();
    const int to = row + step;
    // Lines move among themselves; the infiltration line stays last.
    if (row < 0 || row == infiltrationRow() || to < 0 || to >= infiltrationRow()) return;
    // During the swap some cells are empty, and a preview set off by setItem() would read them
    // through room(). The heading change is silenced too, which does no harm as neither row is the
    // last one.
    const QSignalBlocker quiet(lines_);
    for (int column = 0; column < lines_->columnCount(); ++column) {
        // Items are taken out before they are set, because setItem() deletes the item it replaces.
        QTableWidgetItem* moving = lines_->takeItem(row, column);
        lines_->setItem(row, column, lines_->takeItem(to, column));
        lines_->setItem(to, column, moving);
    }
    lines_->setCurrentCell(to, lines_->currentColumn());
    updatePreview();
}

// Reads the widgets afresh on each call and needs an item in every cell. Text is converted to GBK
// here, which can fail for typed characters, so updatePreview() calls it inside its try block.
RoomInput RoomEditor::room() const {
    RoomInput room;
    room.roomType = toGbk(type_->text());
    room.roomNumber = toGbk(number_->text());
    room.indoorTemperature = toGbk(indoor_->currentText());
    room.considerStoreys = storeys_->isChecked();
    for (int row = 0; row < lines_->rowCount(); ++row) {
        RoomInput::Line line;
        const int position = lines_->item(row, KindColumn)->data(kPositionRole).toInt();
        // Position -1 leaves the kind empty, the reverse of what setLine() stores.
        if (position >= 0) line.kind = position;
        line.kindText = toGbk(lines_->item(row, KindColumn)->text());
        for (int i = 0; i < 6; ++i) {
            line.fields[static_cast<size_t>(i)] = toGbk(lines_->item(row, FirstField + i)->text());
        }
        room.lines.push_back(std::move(line));
    }
    return room;
}

// Problems are written into the preview text instead of prompted, since this runs on each change
// and input is often incomplete while the user types. If only the totals fail, the block's bytes
// are still shown with a note after them.
void RoomEditor::updatePreview() {
    if (!preview_) return;  // the dialog is still being built
    std::string shown;
    try {
        const EnteredBlock entered = enterRoomBlock(room(), project_.jzCengShu);
        shown = entered.bytes;
        if (!entered.totalsError.empty()) {
            shown += gbk::fromUtf8("(计算合计时出错: " + entered.totalsError + ")");
        }
    } catch (const Error& failure) {
        // The messages name only texts that GBK holds: the room's own were converted first.
        shown = gbk::fromUtf8(std::string("(无法计算: ") + failure.what() + ")");
    }
    // The view paints from previewText_ itself and keeps its own index of the lines, so refresh()
    // must follow each change of the text.
    previewText_.restore(std::move(shown), false);
    preview_->refresh();
}

// The block is computed again from the widgets rather than taken from the preview, whose text may
// contain error notes. The dialog closes only when run() reports success; otherwise it stays open
// with the input as it was.
void RoomEditor::accept() {
    if (prompts_.run(this, [this] { block_ = roomBlockBytes(room(), project_.jzCengShu); })) {
        QDialog::accept();
    }
}

}  // namespace hestrel::ui
