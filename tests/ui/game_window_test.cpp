/*
 * Drives the game's windows from outside with key events, clicks on named buttons and direct calls
 * of the rules' timer step, then reads back the board, the drawing's pixels and the label texts.
 * init() builds a main window, an about box and a help window anew for each test, and cleanup()
 * drops them through the main window. Games come either from Alt and letters typed in the about
 * box or from a GameWindow made in the test. A modal box blocks the click that opens it, so its
 * answer is queued before that click.
 */
#include "ui/game/game_window.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "ui/about_box.h"
#include "ui/game/game_help_window.h"
#include "ui/game/game_message_dialog.h"
#include "ui_test_support.h"

using namespace hestrel;
using namespace hestrel::ui;

class GameWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> mainWindow;
    // Made with mainWindow as parent and deleted with it, so this pointer and help are good only
    // between init() and cleanup().
    AboutBox* about = nullptr;
    GameHelpWindow* help = nullptr;

    // Always the first piece kind and colour: a seeded source for a game that can be followed.
    static game::RandomSource fixed() {
        return [](int) { return 0; };
    }
    // One key press as the window system reports it (QTest would press the modifier keys
    // again before every key, as no keyboard does while they are held).
    void press(int key, Qt::KeyboardModifiers modifiers) {
        // Sent straight to the about box, so the result is there when press() returns and no
        // window needs the focus.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(about, &event);
    }
    // Alt pressed and held while the letters are typed.
    void pressAlt(const char* letters) {
        press(Qt::Key_Alt, Qt::AltModifier);
        // Capital letters only: Qt's letter keys have the codes of the capitals, so 'P' is
        // Qt::Key_P, while 'p' would be no letter key.
        for (const char* c = letters; *c; ++c) press(*c, Qt::AltModifier);
    }
    QList<GameWindow*> games() { return about->findChildren<GameWindow*>(); }
    // Answers the next modal box with its button `button`, checking first what it says.
    void answerNext(const QString& expected, const char* button) {
        // Call this before the click that opens the box. The zero timer fires in the box's own
        // event loop, after answerNext() has returned, so the text is captured by value and
        // `button` must be a literal or outlive the call.
        QTimer::singleShot(0, this, [expected, button] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QCOMPARE(control<QLabel>(box, "MsgLab")->text(), expected);
            QTest::mouseClick(control<QToolButton>(box, button), Qt::LeftButton);
        });
    }
    // Coordinates are those of the window's drawing, x before y, not of the screen.
    static QRgb pixel(GameWindow& window, int x, int y) { return window.drawing().pixel(x, y); }

private slots:
    void init() {
        mainWindow = std::make_unique<QWidget>();
        about = new AboutBox(mainWindow.get());
        help = new GameHelpWindow(mainWindow.get());
        about->setGameHelp(help);
        about->show();
    }
    void cleanup() { mainWindow.reset(); }

    void altPlumOpensANewGameEachTime() {
        pressAlt("PLUM");
        QCOMPARE(games().size(), 1);
        QVERIFY(games()[0]->isVisible());
        QCOMPARE(games()[0]->windowTitle(), QString("Drovak"));
        // A wrong letter in between breaks the word, and below the right letters without Alt open
        // nothing either.
        pressAlt("PXLUM");
        QCOMPARE(games().size(), 1);
        QTest::keyClicks(about, "PLUM");
        QCOMPARE(games().size(), 1);
        pressAlt("PLUM");
        QCOMPARE(games().size(), 2);
        // Letters survive closing the box until the next key that is no letter with Alt.
        pressAlt("PL");
        about->close();
        about->show();
        // Sent with press(), as pressAlt() would first send the Alt key itself, which is no letter
        // and would end the word begun above.
        press(Qt::Key_U, Qt::AltModifier);
        press(Qt::Key_M, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(games().size(), 3);
    }

    void newWindowShowsAnEmptyBoardAndThePreview() {
        GameWindow window(about, help, fixed());
        // The board's 10 by 20 cells of 20 pixels start at 10,10 and so end at 209,409 (10 + 20 *
        // 10 - 1 and 10 + 20 * 20 - 1). Both ends are white, and the black points lie just
        // outside.
        QCOMPARE(pixel(window, 9, 9), qRgb(0, 0, 0));
        QCOMPARE(pixel(window, 211, 410), qRgb(0, 0, 0));
        QCOMPARE(pixel(window, 10, 10), qRgb(255, 255, 255));
        QCOMPARE(pixel(window, 209, 409), qRgb(255, 255, 255));
        QCOMPARE(control<QLabel>(&window, "LTextLab")->text(), QString("1"));
        QCOMPARE(control<QLabel>(&window, "STextLab")->text(), QString("0"));
        QVERIFY(control<QToolButton>(&window, "StartSbtn")->isEnabled());
        QVERIFY(!control<QToolButton>(&window, "PauseSbtn")->isEnabled());
        // The preview of the first kind: its first cell a block with its ring, an empty one silver.
        QCOMPARE(pixel(window, 230, 46), qRgb(128, 128, 128));
        QCOMPARE(pixel(window, 244, 46), qRgb(255, 255, 255));
        QCOMPARE(pixel(window, 237, 52), qRgb(0, 255, 255));
        for (const char* name : {"StartSbtn", "PauseSbtn", "HelpSbtn", "ExitSbtn"}) {
            // A button that took the focus at a click would also take the arrow keys and Space
            // from the game.
            QCOMPARE(control<QToolButton>(&window, name)->focusPolicy(), Qt::NoFocus);
        }
    }

    void stepsDrawTheFallingPieceAndKeysMoveIt() {
        about->setGameRandom(fixed);
        pressAlt("PLUM");
        QCOMPARE(games().size(), 1);
        GameWindow& window = *games()[0];
        QTest::mouseClick(control<QToolButton>(&window, "StartSbtn"), Qt::LeftButton);
        QVERIFY(!control<QToolButton>(&window, "StartSbtn")->isEnabled());
        // The step is called by hand, so the test need not wait for the timer.
        window.rules().Timer1Timer();  // the first piece comes
        const auto& board = window.rules().state().Board;
        int row = -1, col = -1;
        // Finds the topmost row with a filled cell and, in it, the leftmost one. A find at row 0,
        // column 4 gives left = 90 and top = 10.
        for (int r = 0; r < 20 && row < 0; ++r) {
            for (int c = 0; c < 10; ++c) {
                if (board[r][c]) {
                    row = r;
                    col = c;
                    break;
                }
            }
        }
        QVERIFY(row >= 0);
        const int left = 10 + 20 * col;
        const int top = 10 + 20 * row;
        const QRgb fill = pixel(window, left + 10, top + 10);
        QVERIFY(fill != qRgb(255, 255, 255));
        // The left corners are grey and the right ones white, so the ring's vertical edges reach
        // over the full 20 pixels of the cell.
        QCOMPARE(pixel(window, left, top), qRgb(128, 128, 128));
        QCOMPARE(pixel(window, left, top + 19), qRgb(128, 128, 128));
        QCOMPARE(pixel(window, left + 19, top), qRgb(255, 255, 255));
        QCOMPARE(pixel(window, left + 19, top + 19), qRgb(255, 255, 255));

        // Paused, the keys still move the piece.
        QTest::mouseClick(control<QToolButton>(&window, "PauseSbtn"), Qt::LeftButton);
        QCOMPARE(control<QToolButton>(&window, "PauseSbtn")->text(), QString("继续"));
        QTest::keyClick(&window, Qt::Key_Left);
        // The cell to the left was empty, since the search took the leftmost filled one of its
        // row. The fill colour there shows that the piece moved one cell and was drawn again.
        QCOMPARE(pixel(window, left - 20 + 10, top + 10), fill);
        QTest::mouseClick(control<QToolButton>(&window, "PauseSbtn"), Qt::LeftButton);
        QCOMPARE(control<QToolButton>(&window, "PauseSbtn")->text(), QString("暂停"));
        QVERIFY(window.findChild<QTimer*>("Timer1")->isActive());
    }

    void twoGamesMoveTheirOwnPieces() {
        GameWindow first(about, help, fixed());
        GameWindow second(about, help, fixed());
        for (GameWindow* window : {&first, &second}) {
            window->rules().Start();
            window->rules().Timer1Timer();
        }
        const auto before = second.rules().state().Board;
        QTest::keyClick(&first, Qt::Key_Right);
        // Compared with the other game's board: both games had the same source and one step, so
        // only the key can make them differ.
        QVERIFY(first.rules().state().Board != before);
        QCOMPARE(second.rules().state().Board, before);
    }

    void exitAsksAccordingToTheGame() {
        // On the heap, because the window deletes itself once closed, which the QPointer below
        // shows by turning null.
        auto* window = new GameWindow(about, help, fixed());
        QTimer* timer = window->findChild<QTimer*>("Timer1");
        window->rules().Start();
        answerNext("游戏正在进行,要退出吗?", "CancleSbtn");
        QTest::mouseClick(control<QToolButton>(window, "ExitSbtn"), Qt::LeftButton);
        QVERIFY(timer->isActive());  // Cancel: the game goes on
        QVERIFY(window->isVisible());

        // The close box ends the game: its timer stops.
        QPointer<GameWindow> closed(window);
        window->close();
        // Read straight after close(), before QTRY_VERIFY runs the event loop in which the window
        // and its timer go.
        QVERIFY(!timer->isActive());
        QTRY_VERIFY(closed.isNull());

        auto* idle = new GameWindow(about, help, fixed());
        QPointer<GameWindow> idleWindow(idle);
        answerNext("真的要退出Drovak吗?", "OkSbtn");
        QTest::mouseClick(control<QToolButton>(idle, "ExitSbtn"), Qt::LeftButton);
        QTRY_VERIFY(idleWindow.isNull());
    }

    void helpHoldsTheTimerOnlyWhileItIsOpen() {
        GameWindow window(about, help, fixed());
        QTimer* timer = window.findChild<QTimer*>("Timer1");
        window.rules().Start();
        bool heldDuringHelp = false;
        QTimer::singleShot(0, this, [&] {
            heldDuringHelp = !timer->isActive();
            QTest::mouseClick(control<QToolButton>(help, "OkSbtn"), Qt::LeftButton);
        });
        // Returns only when the help has been closed, so the lambda's references hold and
        // heldDuringHelp is set by the next line.
        QTest::mouseClick(control<QToolButton>(&window, "HelpSbtn"), Qt::LeftButton);
        QVERIFY(heldDuringHelp);
        QVERIFY(timer->isActive());
        QCOMPARE(control<QLabel>(help, "Label10")->text(), QString("空格键"));
    }

    void gameOverMessageHasOneButtonInTheMiddle() {
        GameMessageDialog message(nullptr, "不要难过,请重新再来!");
        message.onlyOk();
        // Must come before the check of the hidden button: in a window not yet shown no button
        // counts as visible.
        message.show();
        QCOMPARE(control<QToolButton>(&message, "OkSbtn")->pos(), QPoint(64, 48));
        QVERIFY(!control<QToolButton>(&message, "CancleSbtn")->isVisible());
    }
};

HESTREL_UI_TEST_MAIN(GameWindowTest)
#include "game_window_test.moc"
