#include "settings_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error.h"
#include "core/outdoor_air.h"
#include "core/project_record.h"
#include "report/report_header.h"
#include "ui/numeric_input.h"
#include "ui/prompts.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

// Outdoor design temperatures and the outdoor air density at each, by list position; the
// usual -22 stands first and again in its place.
std::vector<AirDensityEntry> outdoorAirEntries() {
    const auto& table = airDensityTable();
    std::vector<AirDensityEntry> entries;
    for (const AirDensityEntry& entry : table) {
        if (entry.temperature == kUsualOutdoorTemperature) entries.push_back(entry);
    }
    entries.insert(entries.end(), table.begin(), table.end());
    return entries;
}

QStringList outdoorTemperatures() {
    QStringList temperatures;
    for (const AirDensityEntry& entry : outdoorAirEntries()) {
        temperatures << QString::number(entry.temperature);
    }
    return temperatures;
}

QStringList airDensities() {
    QStringList densities;
    for (const AirDensityEntry& entry : outdoorAirEntries()) {
        densities << QString::fromStdString(densityText(entry.thousandths));
    }
    return densities;
}

// The record's fields in record order, as the dialog's fields are named.
const char* const kRecordOrder[] = {
    "jzCengShu",   "jzCengGao", "jzGaoCha", "crWaiQiang", "crNeiQiang", "crWaiMen",
    "crWaiChuang", "crDiMian",  "crWuDing", "wWenDu",     "nWenDu",     "fjBei",
    "fjNan",       "fjXi",      "fjDong",   "jzHuanQi",   "wMiDu",
};

}  // namespace

SettingsDialog::SettingsDialog(Prompts& prompts, QWidget* parent, Confirm confirm,
                               const QString& name, const QString& caption)
    : QDialog(parent, kDialogFlags), prompts_(prompts), confirm_(std::move(confirm)) {
    shapeDialog(this, name, caption, QSize(309, 271));
}

ListField* SettingsDialog::field(const char* name) {
    build();
    return fields_.at(name);
}

void SettingsDialog::showProject(const ProjectRecord& project) {
    build();
    const ProjectEntries entries = projectEntries(project);
    description_->setPlainText(
        fromGbk(entries[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    size_t index = 1;
    for (const char* name : kRecordOrder) field(name)->showValue(fromGbk(entries[index++]));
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
    pages_->addTab(buildProjectPage(), QStringLiteral("工程资料"));
    pages_->addTab(buildClimatePage(), QStringLiteral("气象资料"));
    pages_->addTab(buildCoefficientsPage(), QStringLiteral("建筑资料"));
    pages_->addTab(buildOrientationPage(), QStringLiteral("方向附加"));

    auto* ok = flatButton(this, QStringLiteral("OKSbtn"), QStringLiteral("确定"),
                          QStringLiteral(":/icons/tick.svg"), QRect(117, 242, 75, 22));
    auto* cancel = flatButton(this, QStringLiteral("CancleSbtn"), QStringLiteral("取消"),
                              QStringLiteral(":/icons/cross.svg"), QRect(205, 242, 75, 22));
    connect(ok, &QToolButton::clicked, this, &SettingsDialog::confirm);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

    for (auto& [name, list] : fields_) {
        makeNumberField(
            list, list->lineEdit(),
            [this] { prompts_.message(this, QStringLiteral("请输入数字!")); },
            [this] { focusNextChild(); });
    }
    connect(fields_.at("wWenDu"), &ListField::userChanged, this,
            &SettingsDialog::coupleDensityToTemperature);
}

QWidget* SettingsDialog::group(
    const QString& name, const QString& title,
    const std::vector<std::tuple<const char*, QString, QStringList>>& rows) {
    auto* box = new QGroupBox(title);
    nameControl(box, name, title);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(10, 4, 10, 6);
    form->setVerticalSpacing(4);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const auto& [fieldName, label, entries] : rows) {
        auto* list = new ListField(box, QString::fromLatin1(fieldName), entries);
        list->setAccessibleName(QString(label).remove(u':'));
        list->setFixedSize(64, 22);
        fields_[fieldName] = list;
        form->addRow(label, list);
    }
    return box;
}

// A page of the dialog: its parts from the top down, groups across the page and a part of
// fixed width (the description) in the middle.
QWidget* page(std::initializer_list<QWidget*> parts) {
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

QWidget* SettingsDialog::buildProjectPage() {
    QWidget* basics = group(
        QStringLiteral("JZCSGrp"), QStringLiteral("建筑基本参数"),
        {{"jzCengShu", "建筑层数:", {"6", "5", "4", "3", "2", "1"}},
         {"jzCengGao",
          "建筑层高:",
          {"2.8", "3.0", "3.3", "3.6", "3.9", "4.2", "4.5", "4.8", "5.1", "5.4", "5.7", "6.0"}},
         {"jzGaoCha",
          "室内外高差:",
          {"0.9", "0.15", "0.30", "0.45", "0.60", "0.75", "1.05", "1.20"}}});
    description_ = new QPlainTextEdit(QStringLiteral("在此输入本工程的信息.\n"));
    nameControl(description_, QStringLiteral("jzXinXi"), QStringLiteral("工程信息"));
    description_->setFixedSize(254, 80);
    description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setTabChangesFocus(true);
    return page({basics, description_});
}

QWidget* SettingsDialog::buildClimatePage() {
    return page({group(QStringLiteral("JSWDGrp"), QStringLiteral("计算温度"),
                       {{"wWenDu", "室外计算温度(摄氏度):", outdoorTemperatures()},
                        {"nWenDu", "室内计算温度(摄氏度):", listEntries(kIndoorTemperatures)},
                        {"wMiDu", "室外空气密度(千克/立方米):", airDensities()}})});
}

QWidget* SettingsDialog::buildCoefficientsPage() {
    return page(
        {group(QStringLiteral("CRXSGrp"), QStringLiteral("传热系数"),
               {{"crWaiQiang", "外墙传热系数(瓦/平方米*开):", {"1.56", "1.02", "2.01", "0.70"}},
                {"crNeiQiang", "内墙传热系数(瓦/平方米*开):", {"2.01", "0.60"}},
                {"crWaiMen", "外门传热系数(瓦/平方米*开):", {"5.00", "3.00"}},
                {"crWaiChuang", "外窗传热系数(瓦/平方米*开):", {"3.26", "4.50"}},
                {"crDiMian", "地面传热系数(瓦/平方米*开):", {"0.70", "2.10", "0.40"}},
                {"crWuDing", "屋顶传热系数(瓦/平方米*开):", {"0.70", "1.00"}}})});
}

QWidget* SettingsDialog::buildOrientationPage() {
    return page({group(QStringLiteral("FXFJGrp"), QStringLiteral("方向附加"),
                       {{"fjBei", "北向附加:", {"+10", "+5", "0"}},
                        {"fjNan", "南向附加:", {"-10", "-5", "0"}},
                        {"fjXi", "西向附加:", {"0", "-5", "+5"}},
                        {"fjDong", "东向附加:", {"0", "-5", "+5"}}}),
                 group(QStringLiteral("LFSTXSGrp"), QStringLiteral("冷风渗透系数"),
                       {{"jzHuanQi", "每次换气所需的时间(小时):", {"3", "4", "2", "1"}}})});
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
        QString description = description_->toPlainText();
        entries[0] = toGbk(description.replace(u'\n', QStringLiteral("\r\n")));
        size_t index = 1;
        for (const char* name : kRecordOrder) entries[index++] = toGbk(field(name)->currentText());
        confirm_(entries);
        accept();
    });
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Esc answers the dialog: only its buttons and the close box do.
    event->accept();
}

}  // namespace hestrel::ui
