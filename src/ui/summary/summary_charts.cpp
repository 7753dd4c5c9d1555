/*
 * Paints the load charts: a pie of the components with its legend, stacked bars by room, and
 * paired bars comparing two reports. The paint functions take any painter and measure its font on
 * its own device, so sizes follow the text height at whatever resolution they draw. Both bar
 * charts find their highest load first, stop if there is none, then build a LoadAxis and let
 * drawLoadAxis() give back the rectangle for the bars. The two widgets at the end hold the data,
 * ask for a repaint when it changes and paint inside a margin.
 */
#include "summary_charts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/text_bridge.h"

namespace hestrel::ui {
namespace {

// A negative load counts as zero in the charts, for it has no slice of a pie and no height in a
// stack. Totals, shares and the axis use the same clipped value and so agree with each other.
double shown(Extended value) {
    return std::max(0.0, static_cast<double>(value));
}

QString percent(double share) {
    return QString::number(share * 100, 'f', 1) + u'%';
}

QString loadText(double value) {
    return QString::fromStdString(formatExact(value, 0, true));
}

// A step of 1, 2 or 5 × 10^n that divides `top` into at most `steps` parts.
double axisStep(double top, int steps) {
    // For a top of 930 in 5 parts raw is 186 and power 100; 1 × 100 is too small, so the step is
    // 200. The top must be above zero for the logarithm, which noLoadToDraw() settles before an
    // axis is made.
    const double raw = top / steps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw) return factor * power;
    }
    // Factor 10 already covers the range, so this is reached only if rounding in log10 or pow
    // leaves power a little low.
    return 10 * power;
}

void drawTitle(QPainter& painter, const QRectF& area, const QString& title, double line) {
    QFont bold = painter.font();
    bold.setBold(true);
    // Saved and restored around the title so that the bold font does not spread to the labels
    // drawn after it.
    painter.save();
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), line), Qt::AlignCenter, title);
    painter.restore();
}

// Says so when there is no load to draw; false otherwise.
bool noLoadToDraw(QPainter& painter, const QRectF& area, double highest) {
    if (highest > 0) return false;
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("没有可显示的负荷"));
    return true;
}

// A load axis in round steps up to `highest` or a little more, and the width its figures take
// on the left.
struct LoadAxis {
    double step;
    double top;
    double labelWidth;
};

LoadAxis loadAxis(const QFontMetricsF& metrics, double highest) {
    const double step = axisStep(highest, 5);
    // A highest load of 930 with step 200 gives ceil(4.65) × 200 = 1000, so the top grid line is a
    // whole step and no bar goes above it.
    const double top = std::ceil(highest / step) * step;
    // The top figure is taken as the widest, with half a line added as the gap between the figures
    // and the axis.
    return {step, top, metrics.horizontalAdvance(loadText(top)) + metrics.height() * 1.3 * 0.5};
}

// Draws the axis on the left of `area`, with light lines across and the unit W beside its top
// (right of the axis line, clear of the figures at any scale), `below`
// kept under the plot for the labels of the bars; returns where the bars stand, none when the
// area is too small.
std::optional<QRectF> drawLoadAxis(QPainter& painter, const QRectF& area, const LoadAxis& axis,
                                   double below) {
    const double line = QFontMetricsF(painter.font(), painter.device()).height() * 1.3;
    // One and a half lines are kept above the plot: one for the title, and half for the upper part
    // of the top figure, which is centred on its grid line.
    const QRectF plot(area.left() + axis.labelWidth, area.top() + line * 1.5,
                      area.width() - axis.labelWidth - line * 0.5,
                      area.height() - line * 1.5 - below);
    if (plot.width() <= 0 || plot.height() <= 0) return std::nullopt;
    // Half a step of slack keeps the top line from being lost when the repeated additions round
    // slightly above the top.
    for (double value = 0; value <= axis.top + axis.step / 2; value += axis.step) {
        const double y = plot.bottom() - value / axis.top * plot.height();
        // Width 0 is a cosmetic pen, one device pixel wide at any scale.
        painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), y - line / 2, axis.labelWidth - line * 0.3, line),
                         Qt::AlignRight | Qt::AlignVCenter, loadText(value));
    }
    // The axis lines come after the grid so that they cover its light lines, in the black left by
    // the last figure.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(QRectF(plot.left() + line * 0.3, plot.top() - line, line * 2, line),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("W"));
    return plot;
}

// A bar of the comparison in a component's colour: the older report's pale and hatched, the
// newer one's solid, so that the two tell apart in print without colour too.
void paintComparedBar(QPainter& painter, const QRectF& bar, const QColor& color, bool older) {
    const QColor edge = color.darker(130);
    if (older) {
        // The hue stays, the saturation falls to 35% and the brightness is full. Grey has no
        // saturation, so the legend's older swatch comes out white under its hatching.
        painter.fillRect(bar,
                         QColor::fromHsvF(color.hsvHueF(), color.hsvSaturationF() * 0.35, 1.0));
        painter.fillRect(bar, QBrush(edge, Qt::BDiagPattern));
    } else {
        painter.fillRect(bar, color);
    }
    painter.setPen(QPen(edge, 0));
    painter.drawRect(bar);
    // Callers write text straight after a bar, so the pen goes back to black.
    painter.setPen(Qt::black);
}

}  // namespace

QColor componentColor(Component component) {
    // Indexed by the component's value, so the colours must keep the order of Component and cover
    // all of it; a component added there needs a colour here.
    static const QColor colors[] = {
        QColor(0x4e, 0x79, 0xa7), QColor(0xa0, 0xcb, 0xe8), QColor(0xf2, 0x8e, 0x2b),
        QColor(0x59, 0xa1, 0x4f), QColor(0x9c, 0x75, 0x5f), QColor(0xe1, 0x57, 0x59),
        QColor(0x76, 0xb7, 0xb2), QColor(0xba, 0xb0, 0xac),
    };
    return colors[static_cast<size_t>(component)];
}

void paintComponentPie(QPainter& painter, const QRectF& area, const ChartData& chart) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height() * 1.3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawTitle(painter, area, QStringLiteral("围护结构耗热量构成"), line);

    double total = 0;
    // Summed from the clipped values, so the shares make up the whole even when a component is
    // negative.
    for (Extended value : chart.components) total += shown(value);
    const QRectF body(area.left(), area.top() + line, area.width(), area.height() - line);
    // The pie is limited by the height less half a line and by 45% of the width, which leaves the
    // rest of the width to the legend.
    const double diameter = std::min(body.height() - line * 0.5, body.width() * 0.45);
    if (total <= 0 || diameter <= 0) {
        painter.drawText(body, Qt::AlignCenter, QStringLiteral("没有可显示的负荷"));
        // Each early return restores the painter too, or the caller would go on with this chart's
        // settings.
        painter.restore();
        return;
    }
    const QRectF pie(body.left() + line * 0.5, body.top() + (body.height() - diameter) / 2,
                     diameter, diameter);
    // Slices clockwise from twelve o'clock, in the order of the legend.
    int start = 90 * 16;
    for (size_t i = 0; i < kComponentCount; ++i) {
        const double share = shown(chart.components[i]) / total;
        // Negative spans run clockwise: a share of 0.25 is -1440, a quarter turn.
        const int span = -static_cast<int>(std::lround(share * 360 * 16));
        // A share that rounds to no sixteenth at all gets no slice, but keeps its line in the
        // legend.
        if (span == 0) continue;
        painter.setBrush(componentColor(Component(i)));
        painter.setPen(QPen(Qt::white, 0));
        painter.drawPie(pie, start, span);
        start += span;
    }

    // The legend: colour, name, load and share of each component.
    painter.setPen(Qt::black);
    const double legendLeft = pie.right() + line;
    // The legend is centred beside the pie; one taller than the body starts at its top instead of
    // running up into the title.
    const double top = body.top() + std::max(0.0, (body.height() - kComponentCount * line) / 2);
    const double swatch = metrics.height() * 0.8;
    const double nameWidth = metrics.horizontalAdvance(QStringLiteral("外墙 ")) + swatch;
    // The column is measured on a sample of nine digits, so its width does not depend on the
    // loads, and right alignment puts the units under each other.
    const double loadWidth = metrics.horizontalAdvance(QStringLiteral("000,000,000 W"));
    for (size_t i = 0; i < kComponentCount; ++i) {
        const double y = top + i * line;
        const double value = shown(chart.components[i]);
        painter.fillRect(QRectF(legendLeft, y + (line - swatch) / 2, swatch, swatch),
                         componentColor(Component(i)));
        painter.drawText(QRectF(legendLeft + swatch * 1.4, y, nameWidth, line), Qt::AlignVCenter,
                         QString::fromUtf8(componentName(Component(i))));
        painter.drawText(QRectF(legendLeft + swatch * 1.4 + nameWidth, y, loadWidth, line),
                         Qt::AlignVCenter | Qt::AlignRight, loadText(value) + QStringLiteral(" W"));
        painter.drawText(
            QRectF(legendLeft + swatch * 1.4 + nameWidth + loadWidth, y, line * 4, line),
            Qt::AlignVCenter | Qt::AlignRight, percent(value / total));
    }
    painter.restore();
}

void paintRoomBars(QPainter& painter, const QRectF& area, const ChartData& chart) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height() * 1.3;
    painter.save();
    drawTitle(painter, area,
              chart.restRooms
                  ? QStringLiteral("各房间围护结构耗热量 (负荷最大的 %1 间)").arg(chart.bars.size())
                  : QStringLiteral("各房间围护结构耗热量"),
              line);
    // The axis must hold the tallest whole stack, not the largest single component.
    double top = 0;
    for (const ChartBar& bar : chart.bars) {
        double stacked = 0;
        for (Extended value : bar.components) stacked += shown(value);
        top = std::max(top, stacked);
    }
    // With no bars the top is still zero, so this return also keeps the slot width below from
    // dividing by zero.
    if (noLoadToDraw(painter, area, top)) {
        painter.restore();
        return;
    }
    const LoadAxis axis = loadAxis(metrics, top);
    const double axisTop = axis.top;
    // The slot is needed before the plot exists, because it decides whether the labels turn and so
    // how much room they take below. The formula must stay the same as the plot width in
    // drawLoadAxis(), or bars and labels would drift from the plot.
    const double plotWidth = area.width() - axis.labelWidth - line * 0.5;
    const double slot = plotWidth / static_cast<double>(chart.bars.size());
    // Every room's number under its bar: across when they fit, turned upright when crowded.
    QStringList labels;
    double widest = 0;
    for (const ChartBar& bar : chart.bars) {
        labels << fromGbk(bar.label);
        widest = std::max(widest, metrics.horizontalAdvance(labels.back()));
    }
    // One label too wide turns them all. With slots of 40 the limit is 38, so a label of 45 sets
    // every number upright.
    const bool turned = widest > slot * 0.95;
    const double labelHeight = turned ? widest + line * 0.3 : line;
    const QString rest = QString::fromStdString(chartRestText(chart));
    // Under the plot go the labels, the axis caption with a little air, and one more line if there
    // is a text about the rooms left out.
    const double below = labelHeight + line * 1.2 + (rest.isEmpty() ? 0 : line);
    const std::optional<QRectF> drawn = drawLoadAxis(painter, area, axis, below);
    if (!drawn) {
        painter.restore();
        return;
    }
    const QRectF& plot = *drawn;

    const double width = slot * 0.7;
    for (size_t k = 0; k < chart.bars.size(); ++k) {
        const ChartBar& bar = chart.bars[k];
        // The bar takes 70% of its slot, centred: a slot of 40 gives a bar of 28 with 6 free on
        // either side.
        const double x = plot.left() + slot * static_cast<double>(k) + (slot - width) / 2;
        // The stack grows upward: base is the top edge of what is drawn so far, and painter
        // coordinates run downward, hence the subtraction.
        double base = plot.bottom();
        for (size_t i = 0; i < kComponentCount; ++i) {
            const double height = shown(bar.components[i]) / axisTop * plot.height();
            if (height <= 0) continue;
            painter.fillRect(QRectF(x, base - height, width, height), componentColor(Component(i)));
            base -= height;
        }
        const QString& label = labels[static_cast<qsizetype>(k)];
        if (turned) {
            // Read from the bottom up, ending just under the bar.
            painter.save();
            // The origin moves under the middle of the bar before the turn. After it the text's x
            // axis points up the page, so a rectangle ending at 0 with right alignment puts the
            // end of the number next to the bar.
            painter.translate(x + width / 2, plot.bottom() + line * 0.2);
            painter.rotate(-90);
            painter.drawText(QRectF(-widest, -line / 2, widest, line),
                             Qt::AlignRight | Qt::AlignVCenter, label);
            painter.restore();
        } else {
            // Taking off the side gap leads back to the slot's left edge, so the label may use the
            // whole slot and not just the bar's width.
            painter.drawText(QRectF(x - (slot - width) / 2, plot.bottom(), slot, line),
                             Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
    const double caption = plot.bottom() + labelHeight + line * 0.1;
    painter.drawText(QRectF(plot.left(), caption, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("房间编号"));
    if (!rest.isEmpty()) {
        painter.drawText(QRectF(plot.left(), caption + line, plot.width(), line),
                         Qt::AlignHCenter | Qt::AlignVCenter, rest);
    }
    painter.restore();
}

void paintComponentComparison(QPainter& painter, const QRectF& area,
                              const std::array<Extended, kComponentCount>& before,
                              const std::array<Extended, kComponentCount>& after) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height() * 1.3;
    painter.save();
    drawTitle(painter, area, QStringLiteral("围护结构耗热量对比"), line);
    // Both reports share one scale, set by the largest component of either, so their bar heights
    // can be compared directly.
    double top = 0;
    for (size_t i = 0; i < kComponentCount; ++i) {
        top = std::max({top, shown(before[i]), shown(after[i])});
    }
    if (noLoadToDraw(painter, area, top)) {
        painter.restore();
        return;
    }
    const LoadAxis axis = loadAxis(metrics, top);
    // The space below holds two lines, the component's name and its change in percent, with a
    // little to spare.
    const std::optional<QRectF> drawn = drawLoadAxis(painter, area, axis, line * 2.2);
    if (!drawn) {
        painter.restore();
        return;
    }
    const QRectF& plot = *drawn;

    // The legend over the plot's right end: the older report hatched, the newer solid, in grey,
    // for the colours are the components' and stand named under their bars.
    const double swatch = metrics.height() * 0.8;
    const std::pair<QString, bool> keys[] = {{QStringLiteral("原计算书"), true},
                                             {QStringLiteral("新计算书"), false}};
    double x = plot.right();
    // The keys are placed from the right edge leftward, so they are walked backwards to read
    // older, then newer.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        const double width = metrics.horizontalAdvance(key->first) + swatch * 1.4 + line;
        x -= width;
        paintComparedBar(painter,
                         QRectF(x, plot.top() - line + (line - swatch) / 2, swatch, swatch),
                         QColor(0x80, 0x80, 0x80), key->second);
        painter.drawText(QRectF(x + swatch * 1.4, plot.top() - line, width, line),
                         Qt::AlignLeft | Qt::AlignVCenter, key->first);
    }

    const double slot = plot.width() / kComponentCount;
    // Two bars of 36% and a margin of 14% on both sides fill the slot: with a slot of 100 they
    // span 14 to 50 and 50 to 86.
    const double width = slot * 0.36;
    for (size_t i = 0; i < kComponentCount; ++i) {
        const double left = plot.left() + slot * static_cast<double>(i) + slot * 0.14;
        const double loads[] = {shown(before[i]), shown(after[i])};
        for (size_t k = 0; k < 2; ++k) {
            const double height = loads[k] / axis.top * plot.height();
            paintComparedBar(painter,
                             QRectF(left + width * static_cast<double>(k), plot.bottom() - height,
                                    width, height),
                             componentColor(Component(i)), k == 0);
        }
        const QRectF label(plot.left() + slot * static_cast<double>(i), plot.bottom(), slot, line);
        painter.drawText(label, Qt::AlignCenter, QString::fromUtf8(componentName(Component(i))));
        const double was = shown(before[i]);
        // The change is relative to the older load, so without one there is nothing to divide by
        // and the line stays empty. From 500 to 450 it reads -10.0%.
        if (was > 0) {
            painter.drawText(label.translated(0, line), Qt::AlignCenter,
                             QString::number((shown(after[i]) - was) / was * 100, 'f', 1) + u'%');
        }
    }
    painter.restore();
}

void paintCharts(QPainter& painter, const QRectF& area, const ChartData& chart) {
    // The pie is as tall as its legend of eight lines under its title needs.
    const double line = QFontMetricsF(painter.font(), painter.device()).height() * 1.3;
    // The wish for nine and a half lines is held between 35% and 55% of the height. With lines of
    // 20 it is 190: a height of 400 allows it, while 600 raises it to 210. The room bars get what
    // remains.
    const double pieHeight =
        std::clamp((kComponentCount + 1.5) * line, area.height() * 0.35, area.height() * 0.55);
    paintComponentPie(painter, QRectF(area.left(), area.top(), area.width(), pieHeight), chart);
    paintRoomBars(
        painter,
        QRectF(area.left(), area.top() + pieHeight, area.width(), area.height() - pieHeight),
        chart);
}

namespace {

// Charts are drawn on white, as on the printed page.
void paintOnWhite(QWidget* chart) {
    chart->setAutoFillBackground(true);
    QPalette white = chart->palette();
    white.setColor(QPalette::Window, Qt::white);
    chart->setPalette(white);
}

}  // namespace

ChartsView::ChartsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SummaryChart"));
    setAccessibleName(QStringLiteral("图表"));
    paintOnWhite(this);
}

void ChartsView::setChart(ChartData chart) {
    chart_ = std::move(chart);
    // Only schedules a repaint; the drawing happens later in paintEvent() from the stored chart,
    // so several changes in a row can end in one painting.
    update();
}

void ChartsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCharts(painter, QRectF(rect()).adjusted(8, 8, -8, -8), chart_);
}

ComparisonChart::ComparisonChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CompareChart"));
    setAccessibleName(QStringLiteral("对比图表"));
    paintOnWhite(this);
}

void ComparisonChart::setLoads(const std::array<Extended, kComponentCount>& before,
                               const std::array<Extended, kComponentCount>& after) {
    // Copied, because painting comes later and repeats whenever the window needs it, long after
    // the caller's arrays may have changed.
    before_ = before;
    after_ = after;
    update();
}

void ComparisonChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintComponentComparison(painter, QRectF(rect()).adjusted(8, 8, -8, -8), before_, after_);
}

}  // namespace hestrel::ui
