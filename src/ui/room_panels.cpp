#include "room_panels.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "core/project_record.h"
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
      focusNext_([this] { emit focusNextWanted(); }) {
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
    field->installEventFilter(new SelectAllOnClick(field));
    return field;
}

void RoomPanels::makeNumberEdit(QLineEdit* field) {
    makeNumberField(
        field, field, [this] { prompts_.message(window_, QStringLiteral("请输入数字!")); },
        focusNext_);
}

void RoomPanels::buildRoomPanel() {
    QWidget* left;
    QWidget* strip;
    roomPanel_ = panel(window_, QStringLiteral("Panel1"), 54, 112, &left, &strip);
    caption(left, QStringLiteral("Label1"), QStringLiteral("房间类型:"), {15, 22});
    roomType_ = edit(left, QStringLiteral("fjLeiXingEdit"), QStringLiteral("房间类型"),
                     QRect(72, 18, 65, 20));
    roomType_->installEventFilter(new FieldKeyFilter(roomType_, nullptr, focusNext_));
    connect(roomType_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&] { entry_.setRoomType(toGbk(text)); }); });

    caption(left, QStringLiteral("Label2"), QStringLiteral("房间编号:"), {170, 22});
    roomNumber_ = edit(left, QStringLiteral("fjBianHaoEdit"), QStringLiteral("房间编号"),
                       QRect(231, 18, 41, 20));
    makeNumberEdit(roomNumber_);
    connect(roomNumber_, &QLineEdit::textEdited, this,
            [this](const QString& text) { change([&] { entry_.setRoomNumber(toGbk(text)); }); });

    caption(left, QStringLiteral("Label3"), QStringLiteral("室内计算温度:"), {311, 22});
    indoorTemperature_ =
        new ListField(left, QStringLiteral("fjNeiWenCmb"), listEntries(kIndoorTemperatures));
    indoorTemperature_->setAccessibleName(QStringLiteral("室内计算温度"));
    indoorTemperature_->setGeometry(397, 18, 65, 20);
    indoorTemperature_->installEventFilter(
        new FieldKeyFilter(indoorTemperature_, nullptr, focusNext_));
    connect(indoorTemperature_, &ListField::userChanged, this, [this] {
        change([&] { entry_.setIndoorTemperature(toGbk(indoorTemperature_->currentText())); });
    });

    startRoom_ = flatButton(strip, QStringLiteral("AddSbtn"), QStringLiteral("添加"),
                            QStringLiteral(":/icons/add.svg"), QRect(23, 16, 73, 22));
    connect(startRoom_, &QToolButton::clicked, this, [this] { act([&] { entry_.StartRoom(); }); });
}

void RoomPanels::buildElementPanel() {
    QWidget* left;
    QWidget* strip;
    elementPanel_ = panel(window_, QStringLiteral("Panel2"), 60, 112, &left, &strip);
    heading_ = new QLabel(left);
    nameControl(heading_, QStringLiteral("Label4"), QStringLiteral("列标题"));
    // The heading's columns are counted in characters, like the report's.
    heading_->setFont(reportFont());
    heading_->setGeometry(16, 10, 444, 17);

    QStringList kinds;
    for (int position = 0; position < kKindCount; ++position) {
        kinds << fromGbk(kindText(position));
    }
    kind_ = new ListField(left, QStringLiteral("WHJGCmb"), kinds);
    kind_->setAccessibleName(QStringLiteral("围护结构名称"));
    kind_->setGeometry(16, 30, 73, 20);
    kind_->installEventFilter(new FieldKeyFilter(kind_, nullptr, focusNext_));
    connect(kind_, &ListField::userChanged, this, [this] {
        change([&] {
            if (kind_->position() >= 0) {
                entry_.chooseKind(kind_->position());
            } else {
                entry_.typeKind(toGbk(kind_->currentText()));
            }
        });
    });

    const std::tuple<const char*, const char*, QRect> fields[] = {
        {"WHJGKuanDu", "宽", {135, 30, 35, 20}},
        {"WHJGGaoDu", "高", {184, 30, 35, 20}},
        {"WHJGWenCha", "温差", {232, 30, 45, 20}},
        {"WHJGChuanReXiShu", "传热系数", {295, 30, 45, 20}},
        {"WHJGFangXiangFuJia", "方向附加", {352, 30, 47, 20}},
        {"WHJGQiTaFuJia", "其它附加", {414, 30, 47, 20}},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& [name, accessibleName, place] = fields[i];
        inputs_[i] =
            edit(left, QString::fromLatin1(name), QString::fromUtf8(accessibleName), place);
        makeNumberEdit(inputs_[i]);
        connect(inputs_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            change([&] { entry_.setField(i, toGbk(text)); });
        });
    }

    addElement_ = flatButton(strip, QStringLiteral("WHAddSbtn"), QStringLiteral("添加"),
                             QStringLiteral(":/icons/add.svg"), QRect(24, 20, 73, 22));
    connect(addElement_, &QToolButton::clicked, this,
            [this] { act([&] { entry_.AddElement(); }); });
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
    spacer->setGeometry(0, 0, 6, 123);
    auto* column = new QWidget(strip);
    column->setObjectName(QStringLiteral("Panel7"));
    column->setGeometry(6, 0, 104, 123);

    considerStoreys_ = new QCheckBox(column);
    nameControl(considerStoreys_, QStringLiteral("KLLCChk"), QStringLiteral("考虑楼层"));
    considerStoreys_->setGeometry(16, 11, 15, 17);
    connect(considerStoreys_, &QCheckBox::toggled, this,
            [this](bool on) { change([&] { entry_.setConsiderStoreys(on); }); });
    auto* toggle = flatButton(column, QStringLiteral("KLLCSbtn"), QStringLiteral("考虑楼层"),
                              QString(), QRect(32, 8, 57, 22));
    connect(toggle, &QToolButton::clicked, considerStoreys_, &QCheckBox::toggle);

    compute_ = flatButton(column, QStringLiteral("JSSbtn"), QStringLiteral("计算"), QString(),
                          QRect(16, 35, 73, 22));
    connect(compute_, &QToolButton::clicked, this,
            [this] { act([&] { entry_.ComputeRoomTotals(); }); });
    nextRoom_ = flatButton(column, QStringLiteral("XYJSbtn"), QStringLiteral("下一间"), QString(),
                           QRect(16, 63, 73, 22));
    connect(nextRoom_, &QToolButton::clicked, this,
            [this] { act([&] { entry_.NextRoom(calculation_.report); }); });
    auto* clear = flatButton(column, QStringLiteral("QCSbtn"), QStringLiteral("清除"),
                             QStringLiteral(":/icons/clear.svg"), QRect(16, 91, 73, 22));
    connect(clear, &QToolButton::clicked, this, [this] { act([&] { entry_.ClearRoom(); }); });
}

std::vector<QWidget*> RoomPanels::keyboardOrder() const {
    std::vector<QWidget*> order{roomType_, roomNumber_, indoorTemperature_, kind_};
    order.insert(order.end(), inputs_.begin(), inputs_.end());
    order.push_back(sheetView_);
    order.push_back(considerStoreys_);
    return order;
}

void RoomPanels::act(const std::function<void()>& command) {
    run(command);
    emit roomOperationDone();
}

void RoomPanels::change(const std::function<void()>& edit) {
    run(edit);
    emit edited();
}

void RoomPanels::run(const std::function<void()>& step) {
    prompts_.run(window_, step);
    refresh();
}

void RoomPanels::refresh() {
    const RoomForm& form = entry_.form();
    showText(roomType_, fromGbk(form.roomType));
    showText(roomNumber_, fromGbk(form.roomNumber));
    if (indoorTemperature_->currentText() != fromGbk(form.indoorTemperature)) {
        indoorTemperature_->showText(fromGbk(form.indoorTemperature));
    }
    if (form.kindPosition) {
        if (kind_->position() != *form.kindPosition) kind_->choose(*form.kindPosition);
    } else if (kind_->currentText() != fromGbk(form.kindText)) {
        kind_->showText(fromGbk(form.kindText));
    }
    heading_->setText(fromGbk(columnHeadingText(form.inputs.heading)));
    for (size_t i = 0; i < inputs_.size(); ++i)
        showText(inputs_[i], fromGbk(form.inputs.fields[i]));
    {
        const QSignalBlocker blocker(considerStoreys_);
        considerStoreys_->setChecked(form.considerStoreys);
    }
    startRoom_->setEnabled(form.canStartRoom);
    addElement_->setEnabled(form.canAddElement);
    compute_->setEnabled(form.canCompute);
    nextRoom_->setEnabled(form.canNextRoom);
    sheetView_->refresh();
}

}  // namespace hestrel::ui
