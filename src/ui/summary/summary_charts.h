#pragma once

#include <QRectF>
#include <QWidget>

#include "report/summary.h"

class QPainter;

namespace hestrel::ui {

// The summary's two charts, drawn into a rectangle of any painter: the window draws them on
// screen and the printed summary on its page. Sizes follow the painter's font, so they read the
// same at any resolution.
// The pie of the entered loads by component, titled 围护结构耗热量构成, with each share in per
// cent.
void paintComponentPie(QPainter& painter, const QRectF& area, const ChartData& chart);
// The rooms' entered loads as stacked bars by component, with the axis in the number style.
void paintRoomBars(QPainter& painter, const QRectF& area, const ChartData& chart);
// Both, the pie above the bars.
void paintCharts(QPainter& painter, const QRectF& area, const ChartData& chart);

// The building's entered loads by component in two reports, side by side: a pale bar for the
// older, a full one for the newer, the change in per cent under each component.
void paintComponentComparison(QPainter& painter, const QRectF& area,
                              const std::array<Extended, kComponentCount>& before,
                              const std::array<Extended, kComponentCount>& after);

// The colour of each component, the same in both charts and their legends.
QColor componentColor(Component component);

// The 图表 page of the summary window.
class ChartsView : public QWidget {
    Q_OBJECT
public:
    explicit ChartsView(QWidget* parent = nullptr);
    void setChart(ChartData chart);
    const ChartData& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData chart_;
};

// The chart of a comparison, for its window.
class ComparisonChart : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonChart(QWidget* parent = nullptr);
    void setLoads(const std::array<Extended, kComponentCount>& before,
                  const std::array<Extended, kComponentCount>& after);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<Extended, kComponentCount> before_{};
    std::array<Extended, kComponentCount> after_{};
};

}  // namespace hestrel::ui
