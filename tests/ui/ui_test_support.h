#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <deque>

#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/widgets.h"

namespace hestrel::ui {

// Answers the calculator's questions and file dialogs from a script, and records every
// question, message and error that was shown.
class ScriptedPrompts : public Prompts {
public:
    bool ask(QWidget*, const QString& question) override {
        questions << question;
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // A question that can be put off takes the next of `putOff` when there is one (true: Esc),
    // otherwise the next answer as ask() does.
    Answer askOrCancel(QWidget* owner, const QString& question) override {
        if (!putOff.empty()) {
            const bool cancel = putOff.front();
            putOff.pop_front();
            if (cancel) {
                questions << question;
                return Answer::Cancel;
            }
        }
        return ask(owner, question) ? Answer::Yes : Answer::No;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
    QString askText(QWidget*, const QString& name, const QString&, const QString& label) override {
        dialogs << name;
        questions << label;
        if (texts.empty()) return {};
        const QString text = texts.front();
        texts.pop_front();
        return text;
    }
    QString chooseFile(QFileDialog& dialog) override {
        dialogs << dialog.objectName();
        if (files.empty()) return {};
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    // The next file of the script receives the print, as a PDF; none left cancels the dialog.
    bool choosePrinter(QPrintDialog& dialog) override {
        dialogs << dialog.objectName();
        if (files.empty()) return false;
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(files.front());
        files.pop_front();
        return true;
    }

    std::deque<bool> answers;
    std::deque<bool> putOff;
    std::deque<QString> files;
    std::deque<QString> texts;
    QStringList questions;
    QStringList messages;
    QStringList errors;
    QStringList dialogs;
};

// Types text into a widget key by key, Chinese and other characters beyond Latin-1 included
// (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (character.size() == 1 && character[0].unicode() < 0x80) {
            QTest::keyClick(widget, character[0].toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Whether a line edit, with the cursor after its text as typing leaves it, shows the text from
// its first character: laid out as it is drawn, a text too long for the field is scrolled to
// the cursor and its start is cut off.
inline bool showsWholeText(QLineEdit* edit) {
    edit->grab();
    return edit->cursorPositionAt(QPoint(1, edit->height() / 2)) == 0;
}

// A double click as a mouse makes it: press, release, press, double click, release (QTest's own
// sends the double click alone, which item views ignore).
inline void doubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Chooses every entry of a list after every other one, once as a pick from the list does it
// (the entry set, then activated) and once as the program sets a text.
inline void chooseEachEntryAfterEachOther(QComboBox* list) {
    for (int from = 0; from < list->count(); ++from) {
        for (int to = 0; to < list->count(); ++to) {
            if (to == from) continue;
            list->setCurrentIndex(from);
            list->setCurrentIndex(to);
            emit list->activated(to);
            list->setCurrentIndex(from);
            list->setEditText(list->itemText(to));
        }
    }
}

// Clicks a column's heading as the user sorts a table, and returns the column's texts top to
// bottom, read in ascending order whichever way the click sorted.
inline QStringList sortedByClick(QTableView* table, int column) {
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        texts << table->model()->index(row, column).data().toString();
    }
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(texts.begin(), texts.end());
    return texts;
}

// The whole text a report view shows, as accessibility tools read it: its lines joined by "\n".
inline QString shownText(QWidget* view) {
    return view->property("plainText").toString();
}

// Whether the user sees the control of `window` named `name`: windows make some of their parts
// only when they first show them, and a part not made is not seen.
inline bool shown(QWidget* window, const char* name) {
    auto* found = window->findChild<QWidget*>(QString::fromLatin1(name));
    return found && found->isVisible();
}

// Whether the button of `window` named `name` can be pressed: made and enabled.
inline bool enabled(QWidget* window, const char* name) {
    auto* found = window->findChild<QWidget*>(QString::fromLatin1(name));
    return found && found->isEnabled();
}

// While it lives, a file may not grow beyond `bytes` (ulimit -f): a write past it fails as it
// does under the limit, with EFBIG, instead of ending the run. Windows keeps no such limit for
// a run (kAvailable is false there, and the limit changes nothing).
#ifdef _WIN32
class FileSizeLimit {
public:
    static constexpr bool kAvailable = false;
    explicit FileSizeLimit(unsigned long long) {}
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};
#else
class FileSizeLimit {
public:
    static constexpr bool kAvailable = true;
    explicit FileSizeLimit(rlim_t bytes) : ignoring_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, ignoring_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*ignoring_)(int);
};
#endif
// Why a test of a file over the size limit is skipped.
inline constexpr const char* kNoFileSizeLimit =
    "Windows has no file size limit for a run (ulimit -f)";

// The control of `window` named `name`, failing the test when there is none.
template <typename Control>
Control* control(QWidget* window, const char* name) {
    auto* found = window->findChild<Control*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

}  // namespace hestrel::ui

namespace hestrel::ui {
// Whether the system collates Chinese by pinyin, as glibc and Windows do (wine by code point).
inline bool systemSortsByPinyin() {
    return QCollator(QLocale(QLocale::Chinese, QLocale::China))
               .compare(QStringLiteral("厨房"), QStringLiteral("卧室")) < 0;
}
}  // namespace hestrel::ui

// The build machine's fonts for a window system that finds none of its own (the offscreen one of
// the Windows build under wine): the folder named by HESTREL_TEST_FONTS.
inline void useTestFonts() {
    const QByteArray folder = qgetenv("HESTREL_TEST_FONTS");
    if (!folder.isEmpty()) qputenv("QT_QPA_FONTDIR", folder);
}

// Runs a Qt test class in the offscreen window system with the program's pictures and font.
#define HESTREL_UI_TEST_MAIN(TestClass)         \
    int main(int argc, char** argv) {           \
        useTestFonts();                         \
        QApplication application(argc, argv);   \
        hestrel::ui::loadResources();           \
        hestrel::ui::applyProgramFont();        \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
