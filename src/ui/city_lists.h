#pragma once

#include <QGroupBox>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace hestrel {
struct ClimateStation;
}

namespace hestrel::ui {

class ListField;

// 城市: a province, then a city of it (the station, where a city has two). Choosing a city puts
// its heating temperature of GB 50736-2012 into the outdoor temperature as the code prints it
// ("-7.6") and the air density at it into the outdoor air density; beside the lists stand the
// station's winter wind speed and heating days, and where the temperature lies beyond the
// density table, which density was taken. Typing or choosing in either of those two fields
// clears the city: they then hold the user's values, not the city's.
//
// With a city chosen and the description still empty or as it was made, a link offers to write
// "地点: 哈尔滨" there; it never replaces what the user wrote.
class CityLists : public QGroupBox {
    Q_OBJECT
public:
    // `description` holds the text it was made with: a description that reads so is unwritten.
    // Made without a parent, so that its lists come before the fields below it in focus order
    // once a page takes it.
    CityLists(ListField* temperature, ListField* density, QPlainTextEdit* description);

    // The chosen city's station, or none.
    const ClimateStation* station() const { return station_; }

private:
    void showCities(int province);
    void chooseCity(int index);
    void clearCity();
    void followFields();
    void offerPlace();
    void writePlace();
    QString placeText() const;

    ListField* temperature_;
    ListField* density_;
    QPlainTextEdit* description_;
    QString unwrittenDescription_;
    QString writtenPlace_;  // what the link last wrote into the description
    QComboBox* provinces_;
    QComboBox* cities_;
    QLabel* figures_;
    QLabel* beyondTable_;
    QToolButton* place_;
    const ClimateStation* station_ = nullptr;
    bool filling_ = false;  // the city's values are being put into the fields
};

}  // namespace hestrel::ui
