/*
 * Shows the pages of a source in a scrolling view and wraps that view in a dialog with a tool bar.
 * Every page gets a slot of equal height, so scroll positions and page numbers convert by plain
 * division. A change of paper lays the source out again, then refits the zoom, then resets the
 * scroll ranges; painting relies on that order. The view reports page and zoom changes by signals,
 * and the dialog copies them into its controls with their own signals blocked, so that the two do
 * not drive each other in a circle.
 */
#include "print_preview.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "ui/print/print_commands.h"
#include "ui/widgets.h"

namespace hestrel::ui {
namespace {

constexpr int kGap = 16;  // around and between the sheets, in pixels
// Must stay in ascending order: zoomBy searches it from either end, and its first and last values
// are the zoom limits. The zoom list shows the steps in this same order.
constexpr std::array<qreal, 9> kZoomSteps = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};
// The zoom list: the two fits, then the steps.
constexpr int kFitWidthEntry = 0;
constexpr int kFitPageEntry = 1;
constexpr int kFirstStepEntry = 2;

}  // namespace

PageView::PageView(PageSource& source, const QPageLayout& layout, QWidget* parent)
    : QAbstractScrollArea(parent), source_(source) {
    nameControl(this, QStringLiteral("PageView"), QStringLiteral("打印页面"));
    // With the bar always present, the viewport's width does not depend on the height of the
    // pages, so fitting the width cannot make the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    setPageLayout(layout);
}

void PageView::setPageLayout(const QPageLayout& layout) {
    // Read first, while the scroll position still matches the old stride; on the first call there
    // are no pages and it gives 0.
    const int page = currentPage();
    frame_.emplace(layout);
    turned_.emplace(frame_->turned());
    // Comes before the source is asked about turned pages, which depend on this layout.
    pages_ = source_.paginate(*frame_);
    anyTurned_ = false;
    for (int index = 0; index < pages_ && !anyTurned_; ++index) anyTurned_ = source_.turned(index);
    // Sets the scroll range for the new page count, without which showPage could be cut short by
    // the old range.
    applyFit();
    // With no pages this passes -1, which showPage raises to 0.
    showPage(std::min(page, pages_ - 1));
    viewport()->update();
}

qreal PageView::pixelsPerPoint() const {
    // A point is 1/72 inch: at 96 dpi and zoom 1.5 it takes 1.5 * 96 / 72 = 2 pixels.
    return zoom_ * logicalDpiX() / 72.0;
}

QSizeF PageView::slotPoints() const {
    const QSizeF paper = frame_->paper.size();
    // Takes the larger width and the larger height: paper of 600 by 800 points with some page
    // turned needs a slot of 800 by 800.
    return anyTurned_ ? paper.expandedTo(turned_->paper.size()) : paper;
}

QSizeF PageView::sheetSize() const {
    return slotPoints() * pixelsPerPoint();
}

int PageView::stride() const {
    // The distance from one page's top to the next. It is never zero, so it can be divided by.
    return std::max(1, qRound(sheetSize().height())) + kGap;
}

int PageView::currentPage() const {
    if (pages_ == 0) return 0;
    // Rounds to the nearest page top: with a stride of 500, a scroll value of 249 is page 0 and
    // 250 is page 1.
    const int page = (verticalScrollBar()->value() + stride() / 2) / stride();
    return std::clamp(page, 0, pages_ - 1);
}

void PageView::showPage(int index) {
    // Clamped here, so callers may pass the page before the first or after the last.
    verticalScrollBar()->setValue(std::clamp(index, 0, std::max(pages_ - 1, 0)) * stride());
}

void PageView::setZoom(qreal zoom) {
    // The page in view stays in view, at the same place within it.
    const qreal position = static_cast<qreal>(verticalScrollBar()->value()) / stride();
    // Leaves `fit_` alone, because applyFit comes through here too; a caller setting a zoom of its
    // own clears the fit first.
    zoom_ = std::clamp(zoom, kZoomSteps.front(), kZoomSteps.back());
    updateScrollBars();
    // Follows the new range, which would otherwise limit it. A value of 1250 at stride 500 is
    // position 2.5, and becomes 2500 at stride 1000.
    verticalScrollBar()->setValue(qRound(position * stride()));
    viewport()->update();
    emit zoomChanged();
}

void PageView::zoomBy(int steps) {
    qreal next = zoom_;
    if (steps > 0) {
        // The small tolerance keeps a zoom already on a step from finding that same step. From a
        // fitted zoom of 1.1, up gives 1.25 and down gives 1; past either end the zoom stays.
        const auto up = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                     [&](qreal z) { return z > zoom_ + 1e-6; });
        if (up != kZoomSteps.end()) next = *up;
    } else {
        const auto down = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                       [&](qreal z) { return z < zoom_ - 1e-6; });
        if (down != kZoomSteps.rend()) next = *down;
    }
    // Cleared before setZoom, whose signal makes the dialog read the fit.
    fit_ = Fit::None;
    setZoom(next);
}

void PageView::setFit(Fit fit) {
    fit_ = fit;
    applyFit();
}

void PageView::applyFit() {
    if (fit_ == Fit::None || !frame_) {
        // The page count or the viewport may have changed even though the zoom has not.
        updateScrollBars();
        return;
    }
    const qreal pointsToPixels = logicalDpiX() / 72.0;
    // The slot in pixels at zoom 1, so the ratios below are zooms: a slot 800 wide in a viewport
    // of 832 gives (832 - 32) / 800 = 1.
    const QSizeF paper = slotPoints() * pointsToPixels;
    const qreal width = (viewport()->width() - 2 * kGap) / paper.width();
    const qreal height = (viewport()->height() - 2 * kGap) / paper.height();
    setZoom(fit_ == Fit::Width ? width : std::min(width, height));
}

void PageView::updateScrollBars() {
    const QSize view = viewport()->size();
    // The last page can be scrolled to the top like any other.
    const int height =
        kGap + std::max(pages_ - 1, 0) * stride() + std::max(stride(), view.height());
    // For 3 pages, a stride of 500 and a view 800 high, the height is 16 + 1000 + 800 = 1816 and
    // the range ends at 1016, just past the last page's position of 1000.
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, stride() / 20));
    const int width = qRound(sheetSize().width()) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, width / 20));
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    if (!frame_ || pages_ == 0) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF sheet = sheetSize();
    // Centred when the slot and its gaps fit the viewport, otherwise moved by the horizontal
    // scroll bar.
    const qreal left = sheet.width() + 2 * kGap <= viewport()->width()
                           ? (viewport()->width() - sheet.width()) / 2
                           : kGap - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    // Starts at the topmost page in view and stops at the first one starting below it. With a
    // stride of 500, scrolled to 1200 in a view 800 high, it paints pages 2 and 3: page 4 would
    // start at 816.
    for (int index = std::max(0, (top - kGap) / stride());
         index < pages_ && kGap + index * stride() - top < viewport()->height(); ++index) {
        const PageFrame& frame = source_.turned(index) ? *turned_ : *frame_;
        const QSizeF paper = frame.paper.size() * pixelsPerPoint();
        // A page narrower than the slot is centred across it.
        const QRectF place(
            QPointF(left + (sheet.width() - paper.width()) / 2, kGap + index * stride() - top),
            paper);
        painter.fillRect(place.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(place, Qt::white);
        painter.save();
        // Keeps the page's drawing within its sheet.
        painter.setClipRect(place);
        painter.translate(place.topLeft());
        painter.scale(pixelsPerPoint(), pixelsPerPoint());
        // The frame's origin is the corner inside the margins, so the paper's own corner lies at
        // negative coordinates; this shift brings it to the sheet's corner. It follows the scaling
        // because it is in points.
        painter.translate(-frame.paper.topLeft());
        paintPage(painter, source_, frame, index);
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
}

void PageView::scrollContentsBy(int, int) {
    // The pages are painted afresh at the new position instead of shifting the old pixels.
    viewport()->update();
    const int page = currentPage();
    // Many scroll steps stay on one page, so the signal is sent only when the page changes.
    if (page == shownPage_) return;
    shownPage_ = page;
    emit currentPageChanged(page);
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One zoom step for each wheel event, however far the wheel turned; a purely sideways turn
    // changes nothing.
    if (event->angleDelta().y() != 0) zoomBy(event->angleDelta().y() > 0 ? 1 : -1);
    event->accept();
}

void PageView::keyPressEvent(QKeyEvent* event) {
    // These keys go to the tops of pages, where the base class would scroll by the height of the
    // view.
    switch (event->key()) {
        case Qt::Key_PageDown:
            showPage(currentPage() + 1);
            break;
        case Qt::Key_PageUp:
            showPage(currentPage() - 1);
            break;
        case Qt::Key_Home:
            showPage(0);
            break;
        case Qt::Key_End:
            showPage(pages_ - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

PrintPreviewDlg::PrintPreviewDlg(PageSource& source, PrintCommands& commands, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      source_(source),
      commands_(commands) {
    setObjectName(QStringLiteral("PrintPreviewDlg"));
    setWindowTitle(QStringLiteral("打印预览"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Created before the tool bar, whose buttons use it, but added to the layout after it, so that
    // it lies below.
    view_ = new PageView(source, commands.pageLayout(), this);
    buildToolBar();
    column->addWidget(view_, 1);
    // An A4 page across at a readable size, as tall as the screen allows.
    const QRect screen =
        (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(std::min(860, screen.width()), std::max(480, screen.height() * 9 / 10));
    view_->setFocus();
    connect(view_, &PageView::currentPageChanged, this, &PrintPreviewDlg::showPageNumber);
    connect(view_, &PageView::zoomChanged, this, &PrintPreviewDlg::showZoom);
    // The view laid itself out before the signals were connected, so the controls are filled by
    // hand once.
    showPageNumber(view_->currentPage());
    showZoom();
}

void PrintPreviewDlg::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setAccessibleName(QStringLiteral("预览工具栏"));
    // Needs the dialog's layout to exist already.
    layout()->addWidget(bar);
    const auto button = [&](const char* name, const char* caption, const QKeySequence& key,
                            std::function<void()> click) {
        auto* tool = new QToolButton(bar);
        nameControl(tool, QString::fromLatin1(name), QString::fromUtf8(caption));
        tool->setText(QString::fromUtf8(caption));
        // Keyboard focus stays with the pages, so the paging keys keep working after a click.
        tool->setFocusPolicy(Qt::NoFocus);
        if (!key.isEmpty()) {
            // Set after the text, because QAbstractButton::setText replaces the shortcut.
            tool->setShortcut(key);
            tool->setToolTip(QStringLiteral("%1 (%2)").arg(tool->text(),
                                                           key.toString(QKeySequence::NativeText)));
        }
        connect(tool, &QToolButton::clicked, this, std::move(click));
        bar->addWidget(tool);
    };

    button("PreviewPrintTbtn", "打印...", QKeySequence::Print, [this] { print(); });
    bar->addSeparator();
    button("FirstPageTbtn", "首页", {}, [this] { view_->showPage(0); });
    button("PrevPageTbtn", "上一页", {}, [this] { view_->showPage(view_->currentPage() - 1); });
    pageNumber_ = new QSpinBox(bar);
    nameControl(pageNumber_, QStringLiteral("PageNoSpin"), QStringLiteral("页码"));
    // While a number is being typed no change is reported, so typing 12 does not go to page 1
    // first.
    pageNumber_->setKeyboardTracking(false);
    connect(pageNumber_, &QSpinBox::valueChanged, this,
            [this](int number) { view_->showPage(number - 1); });
    bar->addWidget(pageNumber_);
    pageCount_ = new QLabel(bar);
    nameControl(pageCount_, QStringLiteral("PageCountLab"), QStringLiteral("页数"));
    bar->addWidget(pageCount_);
    button("NextPageTbtn", "下一页", {}, [this] { view_->showPage(view_->currentPage() + 1); });
    button("LastPageTbtn", "末页", {}, [this] { view_->showPage(view_->pageCount() - 1); });
    bar->addSeparator();
    button("ZoomOutTbtn", "缩小", QKeySequence::ZoomOut, [this] { view_->zoomBy(-1); });
    zoomList_ = new QComboBox(bar);
    nameControl(zoomList_, QStringLiteral("ZoomCmb"), QStringLiteral("显示比例"));
    zoomList_->addItems({QStringLiteral("适合宽度"), QStringLiteral("整页")});
    for (qreal step : kZoomSteps) zoomList_->addItem(QStringLiteral("%1%").arg(qRound(step * 100)));
    zoomList_->setFocusPolicy(Qt::NoFocus);
    // `activated` comes only from the user's choice, not from showZoom setting the index.
    connect(zoomList_, &QComboBox::activated, this, [this](int entry) {
        if (entry == kFitWidthEntry || entry == kFitPageEntry) {
            view_->setFit(entry == kFitWidthEntry ? PageView::Fit::Width : PageView::Fit::Page);
        } else {
            // The fit goes first, so that the signal from setZoom finds none. Entry 5 is step 5 -
            // 2 = 3, which is 100%.
            view_->setFit(PageView::Fit::None);
            view_->setZoom(kZoomSteps[static_cast<size_t>(entry - kFirstStepEntry)]);
        }
    });
    bar->addWidget(zoomList_);
    button("ZoomInTbtn", "放大", QKeySequence::ZoomIn, [this] { view_->zoomBy(1); });
    bar->addSeparator();
    button("CloseTbtn", "关闭", {}, [this] { reject(); });
}

void PrintPreviewDlg::showZoom() {
    const QSignalBlocker blocker(zoomList_);
    switch (view_->fit()) {
        case PageView::Fit::Width:
            zoomList_->setCurrentIndex(kFitWidthEntry);
            break;
        case PageView::Fit::Page:
            zoomList_->setCurrentIndex(kFitPageEntry);
            break;
        case PageView::Fit::None: {
            // Compared with a tolerance, as zooms are floating point. A zoom of 1.25 is step 4 and
            // selects entry 6.
            const auto step = std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [&](qreal z) {
                return std::abs(z - view_->zoom()) < 1e-6;
            });
            zoomList_->setCurrentIndex(kFirstStepEntry +
                                       static_cast<int>(step - kZoomSteps.begin()));
        }
    }
}

void PrintPreviewDlg::showPageNumber(int index) {
    // Without the block, setting the number would call showPage and pull the view to the page's
    // top in the middle of a scroll.
    const QSignalBlocker blocker(pageNumber_);
    // The range comes before the value, which the spin box would clamp to the old one. It allows 1
    // even when there are no pages.
    pageNumber_->setRange(1, std::max(view_->pageCount(), 1));
    pageNumber_->setValue(index + 1);
    pageCount_->setText(QStringLiteral(" 共 %1 页 ").arg(view_->pageCount()));
}

void PrintPreviewDlg::print() {
    commands_.print(source_);
    // The print dialog may have changed the paper.
    view_->setPageLayout(commands_.pageLayout());
    // The page count can change while the current page does not, and then no signal would refresh
    // it.
    showPageNumber(view_->currentPage());
}

}  // namespace hestrel::ui
