#pragma once

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPageLayout>
#include <optional>

#include "ui/print/page_source.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace hestrel::ui {

class PrintCommands;

// The pages one below the other, as on paper. Only the pages in view are painted, straight from
// the page source each time, so a report of thousands of pages shows its first page at once and
// takes no more memory than a short one.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    PageView(PageSource& source, const QPageLayout& layout, QWidget* parent);

    // Lays the pages out again for other paper.
    void setPageLayout(const QPageLayout& layout);
    int pageCount() const { return pages_; }
    // The page in the middle of the view, from 0.
    int currentPage() const;
    void showPage(int index);

    // The size on screen against the size on paper: 1 shows a page as large as it is.
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom);
    // To the next zoom step up (steps > 0) or down, leaving any fit.
    void zoomBy(int steps);
    enum class Fit { None, Width, Page };
    void setFit(Fit fit);
    Fit fit() const { return fit_; }

signals:
    void currentPageChanged(int index);
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal pixelsPerPoint() const;
    QSizeF sheetSize() const;
    int stride() const;
    void applyFit();
    void updateScrollBars();

    PageSource& source_;
    std::optional<PageFrame> frame_;
    std::optional<PageFrame> turned_;  // for the pages printed on the paper turned
    bool anyTurned_ = false;
    // The room one page takes in the view, in points: the paper, or the larger of both ways
    // round when some pages are turned.
    QSizeF slotPoints() const;
    int pages_ = 0;
    qreal zoom_ = 1;
    Fit fit_ = Fit::Width;
    int shownPage_ = -1;
};

// The print preview: the pages as they will be printed, with zoom, page navigation and print.
class PrintPreviewDlg : public QDialog {
    Q_OBJECT
public:
    PrintPreviewDlg(PageSource& source, PrintCommands& commands, QWidget* parent);

    PageView* view() const { return view_; }

private:
    void buildToolBar();
    void showZoom();
    void showPageNumber(int index);
    void print();

    PageSource& source_;
    PrintCommands& commands_;
    PageView* view_;
    QSpinBox* pageNumber_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QComboBox* zoomList_ = nullptr;
};

}  // namespace hestrel::ui
