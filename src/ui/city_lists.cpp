/*
 * Lists the climate stations by province and city, and carries a chosen station's temperature and
 * density into two fields that are handed in. The state turns on station_: chooseCity sets it,
 * clearCity drops it, and the figures, the density note and the link follow from it. A user's
 * change to either field clears the city at once, while a change of text from elsewhere goes
 * through followFields, which clears it only if the fields no longer match the station. Texts from
 * the station table pass between GBK and the widgets' QString on the way.
 */
#include "city_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/climate_stations.h"
#include "core/outdoor_air.h"
#include "ui/numeric_input.h"
#include "ui/text_bridge.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

const QString kSource = QStringLiteral(
    "城市的供暖室外计算温度、冬季室外平均风速和供暖期天数取自 GB 50736-2012"
    "《民用建筑供暖通风与空气调节设计规范》附录 A");

// Names come in the order the table first mentions them, so stations of provinces A, A, B, A give
// the list A, B.
QStringList provinceNames() {
    QStringList names;
    for (const ClimateStation& station : climateStations()) {
        const QString name = fromGbk(station.province);
        if (!names.contains(name)) names << name;
    }
    return names;
}

// The station's figures that the project does not take, for the user to weigh: short beside the
// lists, named in full in the hint.
QString stationFigures(const ClimateStation& station) {
    return QStringLiteral("风速 %1 m/s\n供暖 %2 天")
        .arg(QString::fromStdString(station.winterWindSpeed))
        .arg(station.heatingDays);
}
QString stationFiguresHint(const ClimateStation& station) {
    return QStringLiteral("%1: 冬季室外平均风速 %2 m/s, 供暖期 (日平均温度≤+5 ℃) %3 天")
        .arg(fromGbk(stationTitle(station)))
        .arg(QString::fromStdString(station.winterWindSpeed))
        .arg(station.heatingDays);
}

// A list's entries stand whole in its popup where the closed list cuts a long name short.
void showWholeNames(QComboBox* list) {
    // The width is measured from the entries the list holds now, so this has to run again after
    // each refill, as showCities does.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
}

}  // namespace

// All three arguments must exist already: the description's text is read in the initialisers and
// the fields are connected below. The new widgets start without a parent and get this box as
// theirs through the layouts.
CityLists::CityLists(ListField* temperature, ListField* density, QPlainTextEdit* description)
    : QGroupBox(QStringLiteral("城市")),
      temperature_(temperature),
      density_(density),
      description_(description),
      unwrittenDescription_(description->toPlainText()),
      provinces_(new QComboBox),
      cities_(new QComboBox),
      figures_(new QLabel),
      beyondTable_(new QLabel),
      place_(new QToolButton) {
    nameControl(this, QStringLiteral("CityGrp"), QStringLiteral("城市"));
    nameControl(provinces_, QStringLiteral("ProvinceList"), QStringLiteral("省份"));
    nameControl(cities_, QStringLiteral("CityList"), QStringLiteral("城市"));
    nameControl(figures_, QStringLiteral("StationLab"), QStringLiteral("台站资料"));
    nameControl(beyondTable_, QStringLiteral("DensityNoteLab"), QStringLiteral("室外空气密度说明"));
    nameControl(place_, QStringLiteral("PlaceSbtn"), QStringLiteral("写入工程信息"));

    provinces_->addItems(provinceNames());
    // Adding entries to an empty combo box selects the first one; -1 takes that back, so the
    // placeholder shows and no province seems chosen.
    provinces_->setCurrentIndex(-1);
    provinces_->setPlaceholderText(QStringLiteral("省份"));
    provinces_->setFixedSize(66, 22);
    showWholeNames(provinces_);
    cities_->setPlaceholderText(QStringLiteral("城市"));
    cities_->setFixedSize(112, 22);
    for (QComboBox* list : {provinces_, cities_}) {
        list->setToolTip(kSource);
        list->setMaxVisibleItems(20);
    }
    // Two lines each, chosen or not, so that the fields below keep their place.
    for (QLabel* label : {figures_, beyondTable_}) {
        // A two-line sample is set only to measure its height, which stays as the minimum after
        // the text is cleared.
        label->setText(QStringLiteral("风速\n供暖"));
        label->setMinimumHeight(label->sizeHint().height());
        label->clear();
    }
    beyondTable_->setWordWrap(true);
    QPalette warning = beyondTable_->palette();
    warning.setColor(QPalette::WindowText, QColor(0x9C, 0x57, 0x00));
    beyondTable_->setPalette(warning);
    beyondTable_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A link rather than a question: the user writes it in or leaves it, also with Enter or
    // Space once Tab has reached it.
    place_->setAutoRaise(true);
    pressableByKeys(place_);
    place_->setCursor(Qt::PointingHandCursor);
    QFont underlined = place_->font();
    underlined.setUnderline(true);
    place_->setFont(underlined);
    QPalette link = place_->palette();
    link.setColor(QPalette::ButtonText, link.color(QPalette::Link));
    place_->setPalette(link);
    QSizePolicy keepPlace = place_->sizePolicy();
    // The hidden link still takes its room in the layout, so offering or withdrawing it does not
    // shift the page.
    keepPlace.setRetainSizeWhenHidden(true);
    place_->setSizePolicy(keepPlace);
    place_->setText(QStringLiteral("地点"));  // a text's height, offered or not
    place_->setFixedHeight(place_->sizeHint().height());
    place_->hide();

    auto* lists = new QHBoxLayout;
    lists->setSpacing(4);
    lists->addWidget(provinces_);
    lists->addWidget(cities_);
    lists->addWidget(figures_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);
    layout->addLayout(lists);
    layout->addWidget(beyondTable_);
    layout->addWidget(place_, 0, Qt::AlignLeft);

    // The activated signal comes only from the user's choice, so setting an index from code here
    // never runs showCities or chooseCity again.
    connect(provinces_, &QComboBox::activated, this, &CityLists::showCities);
    connect(cities_, &QComboBox::activated, this, &CityLists::chooseCity);
    for (ListField* field : {temperature_, density_}) {
        connect(field, &ListField::userChanged, this, &CityLists::clearCity);
        connect(field->lineEdit(), &QLineEdit::textChanged, this, &CityLists::followFields);
    }
    connect(description_, &QPlainTextEdit::textChanged, this, &CityLists::offerPlace);
    connect(place_, &QToolButton::clicked, this, &CityLists::writePlace);
}

// Drops the old city first, then refills the list with the province's stations. The shown name is
// turned back into GBK because the table is compared in its own bytes. Each entry carries its
// station's index in the whole table: a station at index 40 may well stand in row 0 of the list.
void CityLists::showCities(int province) {
    clearCity();
    const std::string name = toGbk(provinces_->itemText(province));
    const QSignalBlocker blocker(cities_);
    cities_->clear();
    const std::vector<ClimateStation>& stations = climateStations();
    for (size_t i = 0; i < stations.size(); ++i) {
        if (stations[i].province == name) {
            cities_->addItem(fromGbk(stationName(stations[i])), static_cast<int>(i));
        }
    }
    // The first entry added became the current one; the user has yet to choose a city.
    cities_->setCurrentIndex(-1);
    showWholeNames(cities_);
}

// The list row leads to the table index in the entry's data, and at() throws if that lies outside
// the table. station_ keeps the address of the table's entry, so the table must stay in place as
// long as this box lives.
void CityLists::chooseCity(int index) {
    const ClimateStation& station = climateStations().at(cities_->itemData(index).toUInt());
    const OutdoorAir air = airDensityAt(station.heatingTemperature);
    // With an earlier city still in station_, the first field written would no longer match it,
    // and followFields would clear the list's new choice. The flag holds that back until both
    // fields are filled.
    filling_ = true;
    temperature_->showValue(QString::fromStdString(station.heatingTemperature));
    // A whole degree of the list takes the density beside it, as choosing it there would;
    // any other temperature has no list position, and neither has its density.
    density_->choose(temperature_->position());
    if (temperature_->position() < 0) density_->showText(QString::fromStdString(air.density));
    filling_ = false;
    station_ = &station;
    figures_->setText(stationFigures(station));
    figures_->setToolTip(stationFiguresHint(station));
    beyondTable_->setText(QString::fromStdString(densityBeyondTableNote(station)));
    offerPlace();
}

// Without a city there is nothing to undo, so typing in the fields costs no more than this test.
// The province and its list of cities stay as they are, and only the choice within it goes.
void CityLists::clearCity() {
    if (!station_ && cities_->currentIndex() < 0) return;
    station_ = nullptr;
    {
        const QSignalBlocker blocker(cities_);
        cities_->setCurrentIndex(-1);
    }
    figures_->clear();
    figures_->setToolTip(QString());
    beyondTable_->clear();
    offerPlace();
}

void CityLists::followFields() {
    // The program setting other values (another report's header) leaves no city behind them.
    if (filling_ || !station_) return;
    // Compared as texts, not as numbers: \"-7.60\" does not match a station's \"-7.6\" and clears
    // the city. The density is worked out again from the station's temperature, just as chooseCity
    // got it.
    if (temperature_->currentText().toStdString() != station_->heatingTemperature ||
        density_->currentText().toStdString() !=
            airDensityAt(station_->heatingTemperature).density) {
        clearCity();
    }
}

// Needs a chosen station, since it reads station_ without a test; callers check it first.
QString CityLists::placeText() const {
    return QStringLiteral("地点: ") + fromGbk(stationName(*station_));
}

// Runs after every change of the city or the description. After the link has written \"地点: 哈尔滨\"
// and its line break, that city is not offered again, but choosing another one offers its name,
// because the text still equals writtenPlace_. One character typed by the user ends that, and the
// link stays away.
void CityLists::offerPlace() {
    const QString description = description_->toPlainText();
    const bool unwritten = description.trimmed().isEmpty() ||
                           description == unwrittenDescription_ ||
                           (!writtenPlace_.isEmpty() && description == writtenPlace_);
    // The order matters: placeText may be called only once station_ is known to be set.
    const bool offered = station_ && unwritten && description != placeText() + u'\n';
    if (offered) {
        place_->setText(QStringLiteral("在工程信息中写上“%1”").arg(placeText()));
    }
    place_->setVisible(offered);
}

void CityLists::writePlace() {
    if (!station_) return;
    // Kept before the text is set, because setPlainText emits textChanged and so runs offerPlace
    // at once. The line break belongs to the kept text, as the comparisons there are exact.
    writtenPlace_ = placeText() + u'\n';
    description_->setPlainText(writtenPlace_);
    offerPlace();
}

}  // namespace hestrel::ui
