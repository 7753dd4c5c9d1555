/*
 * Drives the report view with simulated mouse and keyboard input and checks what it shows,
 * selects, copies and scrolls to. The first tests build a view of their own over a small document,
 * so that its size and text are known exactly. The later ones open a made report in the main
 * window and go through its find bar, its go-to-room dialog and its context menu. Expected lines
 * and texts there come from indexing the same report bytes, and dialogs are answered from the
 * fixture's prompts, which must be filled before the key that opens the dialog.
 */
#include "ui/report_view/report_view.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <memory>

#include "report/report_rooms.h"
#include "report_maker.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

// A document of `count` lines "line 1", "line 2", ...
std::string numberedLines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += "line " + std::to_string(line) + "\r\n";
    return text;
}

// A view of its own over a document, shown at a given size.
struct ShownView {
    // The view reads this document again on refresh(), so the document is declared first: members
    // are destroyed in reverse order, and the view goes before the text it shows.
    TextDoc document;
    std::unique_ptr<ReportView> view;

    ShownView(const std::string& text, QSize size) {
        document.load(text);
        view = std::make_unique<ReportView>(nullptr, QStringLiteral("FHMemo"),
                                            QStringLiteral("计算书"), document);
        view->resize(size);
        view->show();
        view->activateWindow();
        // A failed check here returns from the constructor only. The test is marked as failed, but
        // its body still runs on with the view built above.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }
    // The middle of the first row of a line at a column (a double-byte character takes two).
    QPoint at(int line, qreal column) const {
        // The width of "0" is taken as one column, which holds for a fixed-pitch font. Fractions
        // choose a side within a character: 9.2 lies in the first half of one that takes columns 9
        // and 10.
        const qreal width = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char('0'));
        const QRect row = view->lineRect(line);
        return QPoint(row.left() + qRound(column * width), row.center().y());
    }
    bool lineInView(int line) const {
        // The whole rectangle has to lie in the viewport, so a row cut off at the top or bottom
        // edge does not count as shown.
        return view->viewport()->rect().contains(view->lineRect(line));
    }
};

const std::string kStars(60, '*');

}  // namespace

class ReportViewTest : public WindowFixture {
    Q_OBJECT

    ReportView* report() { return find<ReportView>("FHMemo"); }
    // A key of the whole window, pressed where the focus is: a number field of the room panel.
    void pressInNumberField(QKeySequence keys) {
        // This field refuses characters that are not part of a number and raises a message for
        // them. Tests that press a window shortcut here can therefore check by the empty message
        // list that the field did not take the key as input.
        auto* field = find("fjBianHaoEdit");
        field->setFocus();
        QTest::keySequence(field, keys);
    }
    QString count() { return find<QLabel>("FindCountLab")->text(); }
    bool currentMatchInView() {
        return report()->viewport()->rect().contains(report()->lineRect(report()->caretLine()));
    }

private slots:
    void init() { createWindow(); }
    void cleanup() { destroyWindow(); }

    void selectedDoubleByteCharactersAreCopiedExactly() {
        // "房间类型:" takes columns 0 to 8; α, 卧 and ǖ two columns each from column 9.
        ShownView shown(gbk::fromUtf8("房间类型:α卧ǖ室     房间编号:2\r\n"), QSize(500, 200));
        ReportView& view = *shown.view;
        // The drag starts in the first half of α, so the selection begins before it at column 9.
        // It ends at 15.2, in the first half of 室, which starts at column 15, so 室 stays out and
        // the three characters of columns 9 to 14 are taken.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, shown.at(1, 9.2));
        QTest::mouseMove(view.viewport(), shown.at(1, 15.2));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, shown.at(1, 15.2));
        QCOMPARE(view.selectedText(), QString("α卧ǖ"));
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("α卧ǖ"));
        // The caret stands at the end where the drag stopped. One step back drops ǖ whole,
        // although it takes two bytes in GBK and two columns.
        QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(view.selectedText(), QString("α卧"));
        // Left ends the selection at its start; Shift+Right then takes α whole.
        QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view.selectedText(), QString("α"));

        // A point in the second half of a character stands after it; Shift+click extends.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, shown.at(1, 12.6));
        // 卧 covers columns 11 and 12 with its middle at 12, so the click at 12.6 put the caret
        // behind it. Shift+click at 9.4 then moves the other end to before α, which selects
        // backwards from column 13 to 9.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.at(1, 9.4));
        QCOMPARE(view.selectedText(), QString("α卧"));
        QCOMPARE(view.lineAt(shown.at(1, 3)), 1);
        QCOMPARE(view.property("plainText").toString(),
                 QString("房间类型:α卧ǖ室     房间编号:2\n"));
    }

    void selectedLineIsShownInTheMiddle() {
        ShownView shown(numberedLines(1000), QSize(400, 300));
        ReportView& view = *shown.view;
        view.selectLine(800);
        QVERIFY(shown.lineInView(800));
        // One row of tolerance is allowed because the view scrolls by whole rows, so the line's
        // centre can miss the exact middle of the viewport.
        QVERIFY(qAbs(view.lineRect(800).center().y() - view.viewport()->height() / 2) <=
                view.lineRect(800).height());
        QCOMPARE(view.selectedText(), QString("line 800"));
        QCOMPARE(QApplication::focusWidget(), &view);
    }

    void keysMoveTheCaretAndScrollAsInATextView() {
        ShownView shown(numberedLines(200), QSize(400, 300));
        ReportView& view = *shown.view;
        QScrollBar* bar = view.verticalScrollBar();
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(shown.lineInView(201));  // the empty line after the last line end
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(&view, Qt::Key_PageDown);
        // The scroll bar counts rows, and one Page Down from the top moves it by exactly one page
        // step. The caret has to come along, or the next arrow key would start from a line out of
        // sight.
        QCOMPARE(bar->value(), bar->pageStep());
        QVERIFY(shown.lineInView(view.caretLine()));
        QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(view.selectedText(), QString("line 1\nline 2"));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), view.property("plainText").toString());

        // Rooms appended are shown at the end.
        bar->setValue(0);
        // The view was put back to the top first, so refresh() itself has to scroll. The 50 new
        // lines follow the 200 old ones, and the empty last line becomes 251.
        shown.document.append(numberedLines(50));
        view.refresh();
        QVERIFY(shown.lineInView(251));
    }

    void longLinesWrapBetweenCharactersAndTheScrollBarCountsRows() {
        // Seven columns of "x" and 40 pairs of four columns make 167 columns. With an odd start, a
        // row that breaks between characters holds 7 + 2n columns; an even count would mean that a
        // character was cut in half.
        std::string wide(7, 'x');
        for (int i = 0; i < 40; ++i) wide += gbk::fromUtf8("中文");
        ShownView shown("short\r\n" + wide + "\r\nafter", QSize(260, 80));
        ReportView& view = *shown.view;
        const qreal column = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('0'));
        const int rowHeight = view.lineRect(1).height();
        // The first row takes whole characters as far as the width goes: seven "x" and 中文 pairs,
        // an odd count of columns, even when the view's width is even.
        const int firstRow = qRound(view.lineRect(2).width() / column);
        QVERIFY(firstRow % 2 == 1);
        QVERIFY(view.lineRect(2).right() < view.viewport()->width());
        const int rows = (view.lineRect(3).top() - view.lineRect(2).top()) / rowHeight;
        QVERIFY(rows >= 3);
        // The total is the rows of the wrapped line plus one each for "short" and "after". When
        // all rows fit into the page the maximum is 0 and the sum is just the page step, which the
        // max() allows for.
        QCOMPARE(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(),
                 std::max(rows + 2, view.verticalScrollBar()->pageStep()));
        QCOMPARE(view.property("plainText").toString().count(u'\n'), 2);  // wrapping adds none

        view.resize(1400, 300);
        QCOMPARE(view.lineRect(3).top() - view.lineRect(2).top(), rowHeight);
    }

    void findCountsAndVisitsEveryMatchAndGoesRound() {
        ReportMaker maker;
        for (const char* type : {"卧室", "客厅", "卧室", "盇A", "卧室"}) {
            maker.room({{kInfiltration, "", {"3", "4", "40", "", "", ""}}}, true, type);
        }
        openReport(maker.text());
        pressInNumberField(QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(shown(window, "FindBar"));
        QCOMPARE(prompts->messages, QStringList());  // no 请输入数字!
        auto* edit = find("FindEdit");
        QCOMPARE(QApplication::focusWidget(), edit);
        typeText(edit, "卧室");
        QCOMPARE(count(), QString("第 1 处,共 3 处"));
        const RoomIndex index = indexRooms(maker.text());
        // The room type is printed on the line after the block's roomLine. 卧室 was given to the
        // first, third and fifth room, so the matches stand in blocks 0, 2 and 4.
        const int rooms[] = {index.blocks[0].roomLine + 1, index.blocks[2].roomLine + 1,
                             index.blocks[4].roomLine + 1};
        QCOMPARE(report()->caretLine(), rooms[0]);
        // Typing has already chosen match 1. The steps go on from there: 2, 3, past the end to 1,
        // backwards past the start to 3, and forwards to 1 again. Their order matters, as each
        // starts where the one before it stopped.
        const std::pair<QKeySequence, int> steps[] = {
            {Qt::Key_Return, 2},         {Qt::Key_F3, 3}, {Qt::Key_Return, 1},
            {Qt::SHIFT | Qt::Key_F3, 3}, {Qt::Key_F3, 1},
        };
        for (const auto& [keys, current] : steps) {
            QTest::keySequence(QApplication::focusWidget(), keys);
            QCOMPARE(count(), QString("第 %1 处,共 3 处").arg(current));
            QCOMPARE(report()->caretLine(), rooms[current - 1]);
            QVERIFY(currentMatchInView());
        }
        QTest::mouseClick(find<QToolButton>("FindNextSbtn"), Qt::LeftButton);
        QCOMPARE(count(), QString("第 2 处,共 3 处"));
        QTest::mouseClick(find<QToolButton>("FindPrevSbtn"), Qt::LeftButton);
        QCOMPARE(count(), QString("第 1 处,共 3 处"));

        // "AA" stands in 盇A only across a character's trail byte: no match.
        for (const QString& absent : {QString("aa"), QString("🏠")}) {
            // Selecting the old search text first makes the new one replace it. The second text is
            // an emoji, which GBK has no code for, so it is answered as not found like any other
            // absent text.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            typeText(edit, absent);
            QCOMPARE(count(), QString("找不到“%1”").arg(absent));
        }
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeText(edit, "客厅");
        QCOMPARE(count(), QString("第 1 处,共 1 处"));
        // Closing the bar hands the keyboard to the report and keeps the last match selected, so
        // that it can be copied at once.
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!shown(window, "FindBar"));
        QCOMPARE(QApplication::focusWidget(), report());
        QCOMPARE(report()->selectedText(), QString("客厅"));
    }

    void goToRoomShowsTheRoomsBlock() {
        ReportMaker maker;
        // Rooms after them, so that each can be scrolled to the top.
        for (const char* number : {"1", "7", "2", "7", "8", "9", "10", "11"}) {
            maker.calculation.entry.setRoomNumber(number);
            maker.room({{kInfiltration, "", {"3", "4", "40", "", "", ""}}});
        }
        openReport(maker.text());
        const RoomIndex index = indexRooms(maker.text());
        // Two rooms carry the number 7, in blocks 1 and 3. From block 2 the search goes forward to
        // 3, the next one goes round to 1, and the last, with blanks about the number, goes on to
        // 3.
        const std::pair<const char*, size_t> asked[] = {{"2", 2}, {"7", 3}, {"7", 1}, {" 7 ", 3}};
        for (const auto& [number, block] : asked) {
            prompts->texts = {number};
            pressInNumberField(QKeySequence(Qt::CTRL | Qt::Key_G));
            QCOMPARE(prompts->dialogs.last(), QString("GoToRoomDlg"));
            // The room's block from its line of "*" to its last line, at the top of the view.
            const RoomBlock& room = index.blocks[block];
            const QRect first = report()->lineRect(room.roomLine);
            QVERIFY(first.top() >= 0 && first.top() < first.height());
            // The expected text comes from the report's own bytes: the block is cut out by its
            // offsets, turned from GBK to UTF-8, and given "\n" line ends. The blank space at its
            // ends is trimmed because the selection stops at the last line's text.
            const QString bytes = QString::fromStdString(
                gbk::toUtf8(maker.text().substr(room.roomBegin, room.end - room.roomBegin)));
            QCOMPARE(report()->selectedText(), bytes.trimmed().replace("\r\n", "\n"));
        }
        QCOMPARE(prompts->messages, QStringList());  // no 请输入数字!

        prompts->texts = {"99"};
        pressInNumberField(QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(prompts->messages, QStringList{"没有编号为 99 的房间."});

        // The report's menu copies the room shown, and offers to select all.
        const int shownRoom = index.blocks[3].roomLine;
        std::unique_ptr<QMenu> menu(window->reportMenu(report()->lineRect(shownRoom).center()));
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        QCOMPARE(texts.mid(0, 2), (QStringList{"复制", "全选"}));
        QVERIFY(texts.contains("修改此房间..."));
        menu->actions().constFirst()->trigger();
        QCOMPARE(QApplication::clipboard()->text(), report()->selectedText());
    }
};

HESTREL_UI_TEST_MAIN(ReportViewTest)
#include "report_view_test.moc"
