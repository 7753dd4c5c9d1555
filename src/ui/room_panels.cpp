/*
 * Builds the controls in which a room is entered and keeps them in step with the room form, the
 * single state they show. User edits go through change() and room operations through act(). Both
 * hand their step to run(), which performs it under the prompts and then calls refresh() to copy
 * the form back into the controls, whether or not the step went through. Because refresh() writes
 * into the same controls that report edits, it must do so without setting off new ones. The three
 * panels have to be built before the first refresh().
 */
#include "room_panels.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/project_record.h"
#include "ui/fonts.h"
#include "ui/numeric_input.h"
#include "ui/prompts.h"
#include "ui/report_view/report_view.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// A click into an entry selects its whole text, ready to be typed over.
class SelectAllOnClick : public QObject {
public:
    using QObject::QObject;
    // The selection waits for a zero timer, so it is made after the field has handled the release
    // itself. With the field as the timer's context, nothing is called if the field is destroyed
    // first. Dragging over part of the text also ends in a release, so it too leaves the whole
    // text selected. The cast requires that the filter is installed on line edits only, as edit()
    // does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* edit = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A strip of the window with fixed places inside, and a column of buttons at its right edge.
QFrame* panel(QWidget* window, const QString& name, int height, int stripWidth, QWidget** left,
              QWidget** strip) {
    auto* frame = new QFrame(window);
    nameControl(frame, name, name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setFixedHeight(height);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    *left = new QWidget(frame);
    *strip = new QWidget(frame);
    (*strip)->setFixedWidth(stripWidth);
    // The stretch of 1 gives this side all the width that the window gains, while the strip keeps
    // its fixed width. The children of both are placed by hand in their parent's coordinates.
    layout->addWidget(*left, 1);
    layout->addWidget(*strip);
    return frame;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    nameControl(label, name, text);
    label->move(at.x(), at.y() - 3);  // the text stands level with the entries' text
    return label;
}

// Ctrl+Z and Ctrl+Y in a field that keeps no typing of its own to undo belong to the report:
// the field lets the window's undo and redo take them.
void leaveUndoToTheReport(QWidget* field) {
    // Before Qt fires a shortcut it offers the key to the focused widget as a ShortcutOverride,
    // and a widget that accepts it gets the key as typing instead. A line edit accepts the undo
    // and redo keys, so the event is marked ignored here and reported as handled.
    hookEvents(field, field, [](QObject*, QEvent* event) {
        if (event->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isUndoKey(key) && !isRedoKey(key)) return false;
        key->ignore();
        return true;
    });
}

// The element line's heading: the report's column titles, each drawn over its field. The
// titles stand apart by ideographic spaces as the report prints them; the fields are wider than
// those spaces, so each title is drawn at its own field's left edge.
class ColumnHeading : public QLabel {
public:
    using QLabel::QLabel;
    void setColumns(std::vector<QWidget*> columns) { columns_ = std::move(columns); }

protected:
    // The base class is not called, or the text would be drawn a second time in one piece. Runs of
    // ideographic spaces count as one separator, and the shorter of the two lists ends the loop.
    // Heading and fields must share one parent, since their x values are subtracted: with the
    // heading at 16 and the first input at 101, its title starts at 85.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList titles = text().split(QChar(0x3000), Qt::SkipEmptyParts);
        for (size_t i = 0; i < columns_.size() && i < static_cast<size_t>(titles.size()); ++i) {
            const int left = columns_[i]->x() - x();
            painter.drawText(QRect(left, 0, width() - left, height()),
                             Qt::AlignLeft | Qt::AlignVCenter, titles[static_cast<int>(i)]);
        }
    }

private:
    // Not owned. Positions are read at each paint, so the fields may move after setColumns().
    std::vector<QWidget*> columns_;
};

// Setting a text moves the cursor to the end and drops the field's undo history, so an equal text
// is left alone. When the user types 1 into the middle of 25, the form comes back with the same
// 215 and the cursor stays behind the 1.
void showText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

}  // namespace

RoomPanels::RoomPanels(QWidget* window, Calculation& calculation, Prompts& prompts)
    : QObject(window),
      window_(window),
      calculation_(calculation),
      entry_(calculation.entry),
      prompts_(prompts),
      focusNext_([this] { focusNextField(); }) {
    // The builders pass focusNext_ on to the fields' key filters, so it is filled before they run.
    // refresh() comes last because it writes to controls of all three panels, whose pointers have
    // no value until then.
    buildRoomPanel();
    buildElementPanel();
    buildSheetPanel();
    refresh();
}

QLineEdit* RoomPanels::edit(QWidget* parent, const QString& name, const QString& accessibleName,
                            const QRect& place) {
    auto* field = new QLineEdit(parent);
    nameControl(field, name, accessibleName);
    field->setGeometry(place);
    // The filter is a child of the field and goes away with it.
    field->installEventFilter(new SelectAllOnClick(field));
    return field;
}

void RoomPanels::makeNumberEdit(QLineEdit* field) {
    // The field is passed twice because here the control is its own line edit; for a list the two
    // would differ.
    makeNumberField(
        field, field, [this] { prompts_.message(window_, QStringLiteral("请输入数字!")); },
        focusNext_);
    leaveUndoToTheReport(field);
}

// The letter in the caption is taken from `keys`, so these must be a modifier with a single
// letter. For Alt+F the key code is that of the letter F, and 添加 becomes 添加(&F), shown with the F
// underlined.
QToolButton* RoomPanels::commandButton(QWidget* parent, const QString& name, const QString& caption,
                                       const QString& hint, const QKeySequence& keys,
                                       const QString& icon, const QRect& place) {
    QToolButton* button = flatButton(parent, name, caption, icon, place);
    pressableByKeys(button);
    // Its Alt letter underlined in the caption, as "添加(F)". The window's key below presses
    // it; the mnemonic Qt would make of the caption would take the same key a second time.
    button->setText(
        QStringLiteral("%1(&%2)").arg(caption, QChar(static_cast<char16_t>(keys[0].key()))));
    // This must follow setText(), which sets the button's shortcut from the mnemonic each time. A
    // key with two owners is ambiguous to Qt, and neither would be triggered.
    button->setShortcut(QKeySequence());
    // The width in `place` is a minimum: a longer caption makes the button grow to the right from
    // its fixed left edge.
    button->resize(std::max(place.width(), button->sizeHint().width()), place.height());
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText)));
    // The key is the window's, so that it works from any field; a button that is not
    // available (or not shown yet) takes it and does nothing, and no field receives a letter.
    windowAction(window_, name + QStringLiteral("Act"), keys, [button] {
        // click() does nothing on a disabled button but would still work on a hidden one, hence
        // the test.
        if (button->isVisible()) button->click();
    });
    return button;
}

void RoomPanels::focusRoomType() {
    roomType_->setFocus(Qt::TabFocusReason);
}

// The step forward comes before the test, so the current field is never chosen again. From the
// indoor temperature the search passes over the start button and stops at the kind. If the focus
// is on a widget outside the order, it stays there.
void RoomPanels::focusNextField() {
    const std::vector<QWidget*> order = keyboardOrder();
    auto at = std::find(order.begin(), order.end(), window_->focusWidget());
    if (at == order.end()) return;
    do {
        ++at;
    } while (at != order.end() && qobject_cast<QToolButton*>(*at));
    // After the last field the report view, as Tab goes.
    if (at == order.end()) {
        window_->focusWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        return;
    }
    (*at)->setFocus(Qt::TabFocusReason);
}

void RoomPanels::buildRoomPanel() {
    QWidget* left;
    QWidget* strip;
    roomPanel_ = panel(window_, QStringLiteral("Panel1"), 54, 112, &left, &strip);
    caption(left, QStringLiteral("Label1"), QStringLiteral("房间类型:"), {15, 22});
    roomType_ = edit(left, QStringLiteral("fjLeiXingEdit"), QStringLiteral("房间类型"),
                     QRect(72, 18, 65, 20));
    // The room type is free text, so it gets the key filter without the number check of
    // makeNumberEdit(), and it is not passed to leaveUndoToTheReport().
    roomType_->installEventFilter(new FieldKeyFilter(roomType_, nullptr, focusNext_));
    // textEdited is emitted for the user's typing only, not for setText(), so what refresh() shows
    // does not return as an edit. toGbk() is called inside the step so that an error from it
    // arises under prompts_.run(), after which refresh() puts the form's text back.
    connect(roomType_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&] { entry_.setRoomType(toGbk(text)); }); });

    caption(left, QStringLiteral("Label2"), QStringLiteral("房间编号:"), {170, 22});
    roomNumber_ = edit(left, QStringLiteral("fjBianHaoEdit"), QStringLiteral("房间编号"),
                       QRect(231, 18, 41, 20));
    makeNumberEdit(roomNumber_);
    // The width of 41 given above is replaced by the one worked out for numbers; place and height
    // stay.
    roomNumber_->resize(numberFieldWidth(roomNumber_), roomNumber_->height());
    connect(roomNumber_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&] { entry_.setRoomNumber(toGbk(text)); }); });

    caption(left, QStringLiteral("Label3"), QStringLiteral("室内计算温度:"), {311, 22});
    indoorTemperature_ =
        new ListField(left, QStringLiteral("fjNeiWenCmb"), listEntries(kIndoorTemperatures));
    indoorTemperature_->setAccessibleName(QStringLiteral("室内计算温度"));
    indoorTemperature_->setGeometry(397, 18, 65, 20);
    indoorTemperature_->resize(indoorTemperature_->numberFieldWidth(),
                               indoorTemperature_->height());
    indoorTemperature_->installEventFilter(
        new FieldKeyFilter(indoorTemperature_, nullptr, focusNext_));
    leaveUndoToTheReport(indoorTemperature_);
    connect(indoorTemperature_, &ListField::userChanged, this, [this] {
        change([&] { entry_.setIndoorTemperature(toGbk(indoorTemperature_->currentText())); });
    });

    startRoom_ = commandButton(strip, QStringLiteral("AddSbtn"), QStringLiteral("添加"),
                               QStringLiteral("添加房间"), QKeySequence(Qt::ALT | Qt::Key_F),
                               QStringLiteral(":/icons/add.svg"), QRect(23, 16, 73, 22));
    // kind_ is read when the button is clicked. While this panel is being built, the element panel
    // and its list do not exist yet.
    connect(startRoom_, &QToolButton::clicked, this,
            [this] { act([&] { entry_.StartRoom(); }, [this] { return kind_; }); });
}

void RoomPanels::buildElementPanel() {
    QWidget* left;
    QWidget* strip;
    elementPanel_ = panel(window_, QStringLiteral("Panel2"), 60, 112, &left, &strip);
    auto* heading = new ColumnHeading(left);
    heading_ = heading;
    nameControl(heading_, QStringLiteral("Label4"), QStringLiteral("列标题"));
    heading_->setFont(reportFont());

    QStringList kinds;
    // The list keeps the order of kindText(), so a position in the list can go to chooseKind()
    // unchanged.
    for (int position = 0; position < kKindCount; ++position) {
        kinds << fromGbk(kindText(position));
    }
    kind_ = new ListField(left, QStringLiteral("WHJGCmb"), kinds);
    kind_->setAccessibleName(QStringLiteral("围护结构名称"));
    kind_->setGeometry(16, 30, 73, 20);
    kind_->installEventFilter(new FieldKeyFilter(kind_, nullptr, focusNext_));
    leaveUndoToTheReport(kind_);
    connect(kind_, &ListField::userChanged, this, [this] {
        change([&] {
            // A position below zero means that the text is none of the list's entries, so it goes
            // to the form as typed.
            if (kind_->position() >= 0) {
                entry_.chooseKind(kind_->position());
            } else {
                entry_.typeKind(toGbk(kind_->currentText()));
            }
        });
    });

    const std::pair<const char*, const char*> fields[] = {
        {"WHJGKuanDu", "宽"},
        {"WHJGGaoDu", "高"},
        {"WHJGWenCha", "温差"},
        {"WHJGChuanReXiShu", "传热系数"},
        {"WHJGFangXiangFuJia", "方向附加"},
        {"WHJGQiTaFuJia", "其它附加"},
    };
    // Side by side after the kind, each wide enough that a number reads whole once the focus
    // has left it, at the window's narrowest.
    int fieldLeft = kind_->geometry().right() + 1 + 12;
    // QRect::right() is the last pixel inside, hence the + 1: the kind covers 16 to 88, and the
    // first input starts at 88 + 1 + 12 = 101. Each further input starts 8 pixels after the one
    // before.
    for (int i = 0; i < 6; ++i) {
        const auto& [name, accessibleName] = fields[i];
        inputs_[i] = edit(left, QString::fromLatin1(name), QString::fromUtf8(accessibleName),
                          QRect(fieldLeft, 30, 0, 20));
        inputs_[i]->resize(numberFieldWidth(inputs_[i]), 20);
        fieldLeft += inputs_[i]->width() + 8;
        makeNumberEdit(inputs_[i]);
        // `i` is captured by value because the loop is over when the signal comes. It is also the
        // index under which refresh() reads the field back, so the order of the table above must
        // agree with the form's fields.
        connect(inputs_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            change([&] { entry_.setField(i, toGbk(text)); });
        });
    }

    std::vector<QWidget*> columns{kind_};
    columns.insert(columns.end(), inputs_.begin(), inputs_.end());
    heading->setColumns(std::move(columns));
    // The inputs must have their final widths by now, as the heading reaches from 16 to the right
    // edge of the last one.
    heading_->setGeometry(16, 10, inputs_.back()->geometry().right() + 1 - 16, 17);

    addElement_ = commandButton(strip, QStringLiteral("WHAddSbtn"), QStringLiteral("添加"),
                                QStringLiteral("添加围护结构"), QKeySequence(Qt::ALT | Qt::Key_T),
                                QStringLiteral(":/icons/add.svg"), QRect(24, 20, 73, 22));
    // After the infiltration line only the room's compute is left; after any other line, the
    // next element.
    connect(addElement_, &QToolButton::clicked, this, [this] {
        act([&] { entry_.AddElement(); },
            [this]() -> QWidget* {
                // act() asks this after the command, so canCompute already reflects the line just
                // added.
                if (entry_.form().canCompute) return compute_;
                return kind_;
            });
    });
}

void RoomPanels::buildSheetPanel() {
    QWidget* left;
    QWidget* strip;
    sheetPanel_ = panel(window_, QStringLiteral("Panel3"), 125, 110, &left, &strip);
    auto* fill = new QHBoxLayout(left);
    fill->setContentsMargins(0, 0, 0, 0);
    sheetView_ = new ReportView(left, QStringLiteral("tmpMemo"), QStringLiteral("房间计算表"),
                                calculation_.sheet.RoomSheet);
    fill->addWidget(sheetView_);

    // The 6-pixel spacer and the button column of 104.
    auto* spacer = new QWidget(strip);
    spacer->setObjectName(QStringLiteral("Bevel6"));
    // The panel's 125 less a margin of 1 above and below leaves 123, and 6 + 104 make up the
    // strip's width of 110.
    spacer->setGeometry(0, 0, 6, 123);
    auto* column = new QWidget(strip);
    column->setObjectName(QStringLiteral("Panel7"));
    column->setGeometry(6, 0, 104, 123);

    considerStoreys_ = new QCheckBox(column);
    nameControl(considerStoreys_, QStringLiteral("KLLCChk"), QStringLiteral("考虑楼层"));
    // Further left than the buttons below, so that its own button has room for "考虑楼层(L)".
    considerStoreys_->setGeometry(8, 11, 15, 17);
    // Unlike textEdited, toggled is also emitted when code changes the box. The button below
    // relies on that, and refresh() has to block it.
    connect(considerStoreys_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { entry_.setConsiderStoreys(on); }); });
    toggleStoreys_ = commandButton(column, QStringLiteral("KLLCSbtn"), QStringLiteral("考虑楼层"),
                                   QStringLiteral("考虑楼层"), QKeySequence(Qt::ALT | Qt::Key_L),
                                   QString(), QRect(24, 8, 57, 22));
    // The button only flips the box, so both ways of switching reach the form through the one
    // connection above.
    connect(toggleStoreys_, &QToolButton::clicked, considerStoreys_, &QCheckBox::toggle);

    compute_ = commandButton(column, QStringLiteral("JSSbtn"), QStringLiteral("计算"),
                             QStringLiteral("计算房间总负荷"), QKeySequence(Qt::ALT | Qt::Key_J),
                             QString(), QRect(16, 35, 73, 22));
    connect(compute_, &QToolButton::clicked, this, [this] {
        act([&] { entry_.ComputeRoomTotals(); }, [this] { return nextRoom_; });
        // The refresh inside act() is silent about a warning already given, so it is asked for
        // once more here to be repeated at each computation.
        warnOfDifference(true);
    });
    nextRoom_ = commandButton(column, QStringLiteral("XYJSbtn"), QStringLiteral("下一间"),
                              QStringLiteral("房间写入计算书, 开始下一间"),
                              QKeySequence(Qt::ALT | Qt::Key_X), QString(), QRect(16, 63, 73, 22));
    connect(nextRoom_, &QToolButton::clicked, this, [this] {
        act([&] { entry_.NextRoom(calculation_.report); }, [this] { return roomType_; });
    });
    clear_ = commandButton(column, QStringLiteral("QCSbtn"), QStringLiteral("清除"),
                           QStringLiteral("清除本房间"), QKeySequence(Qt::ALT | Qt::Key_Q),
                           QStringLiteral(":/icons/clear.svg"), QRect(16, 91, 73, 22));
    // A null target leaves the focus where it is.
    connect(clear_, &QToolButton::clicked, this,
            [this] { act([&] { entry_.ClearRoom(); }, [] { return nullptr; }); });
}

// focusNextField() searches this list, so a field left out of it could not pass the focus on. All
// panels must have been built before it is called.
std::vector<QWidget*> RoomPanels::keyboardOrder() const {
    std::vector<QWidget*> order{roomType_, roomNumber_, indoorTemperature_, startRoom_, kind_};
    order.insert(order.end(), inputs_.begin(), inputs_.end());
    order.insert(order.end(), {addElement_, sheetView_, considerStoreys_, toggleStoreys_, compute_,
                               nextRoom_, clear_});
    return order;
}

// The command runs before this returns, so callers may capture by reference. `then` is asked only
// after success and after refresh(), because a widget that is still disabled cannot take the
// focus. After a failure the focus stays, but roomOperationDone() is emitted in both cases.
void RoomPanels::act(const std::function<void()>& command, const std::function<QWidget*()>& then) {
    const bool done = run(command);
    if (QWidget* next = done ? then() : nullptr) next->setFocus(Qt::TabFocusReason);
    emit roomOperationDone();
}

void RoomPanels::showIndoorTemperatureProblem(const std::string& temperature) {
    // While the user types ("", "-") the text need not be a number yet: the field says so in
    // red with a hint, and the temperature difference waits; starting the room refuses it.
    const Result<Extended> indoor = convertFloat(temperature);
    indoorTemperature_->setToolTip(
        indoor ? QString()
               : QStringLiteral("%1，温差未更新").arg(QString::fromUtf8(indoor.error().what())));
    QPalette colours = indoorTemperature_->lineEdit()->palette();
    // The normal colour comes from the window, because the field's own palette may still hold the
    // red of an earlier text.
    colours.setColor(QPalette::Text,
                     indoor ? window_->palette().color(QPalette::Text) : QColor(0xc0, 0, 0));
    indoorTemperature_->lineEdit()->setPalette(colours);
}

void RoomPanels::warnOfDifference(bool again) {
    const std::optional<std::string> warning = entry_.differenceWarning();
    const QString text = warning ? QString::fromStdString(*warning) : QString();
    // An unchanged warning is passed over unless `again` is set. When the warning goes away the
    // empty text is stored, so the same warning is announced anew if it comes back.
    if (text.isEmpty() || (text == differenceWarning_ && !again)) {
        differenceWarning_ = text;
        return;
    }
    differenceWarning_ = text;
    emit noted(text);
}

// edited() is emitted even if the step did not go through.
void RoomPanels::change(const std::function<void()>& edit) {
    run(edit);
    emit edited();
}

// The refresh does not depend on the outcome: after a refused edit, the control returns to what
// the form holds.
bool RoomPanels::run(const std::function<void()>& step) {
    const bool done = prompts_.run(window_, step);
    refresh();
    return done;
}

void RoomPanels::refresh() {
    const RoomForm& form = entry_.form();
    showText(roomType_, fromGbk(form.roomType));
    showText(roomNumber_, fromGbk(form.roomNumber));
    if (indoorTemperature_->currentText() != fromGbk(form.indoorTemperature)) {
        indoorTemperature_->showText(fromGbk(form.indoorTemperature));
    }
    showIndoorTemperatureProblem(form.indoorTemperature);
    warnOfDifference(false);
    // A kind chosen from the list is held as a position, a typed one as text only. In both cases
    // the list is touched only if it shows something else.
    if (form.kindPosition) {
        if (kind_->position() != *form.kindPosition) kind_->choose(*form.kindPosition);
    } else if (kind_->currentText() != fromGbk(form.kindText)) {
        kind_->showText(fromGbk(form.kindText));
    }
    heading_->setText(fromGbk(columnHeadingText(form.inputs.heading)));
    for (size_t i = 0; i < inputs_.size(); ++i)
        showText(inputs_[i], fromGbk(form.inputs.fields[i]));
    {
        // setChecked() emits toggled on a change. Unblocked, showing a form with the switch on in
        // a box that is off would call change(), refresh again from within this refresh and report
        // an edit that the user did not make.
        const QSignalBlocker blocker(considerStoreys_);
        considerStoreys_->setChecked(form.considerStoreys);
    }
    // Four commands depend on the state of the form; the clear button and the storey switch are
    // not restricted here.
    startRoom_->setEnabled(form.canStartRoom);
    addElement_->setEnabled(form.canAddElement);
    compute_->setEnabled(form.canCompute);
    nextRoom_->setEnabled(form.canNextRoom);
    sheetView_->refresh();
}

}  // namespace hestrel::ui
