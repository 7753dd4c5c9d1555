#include "ui/language.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <utility>

#include "ui/widgets.h"

using namespace hestrel::ui;

// The program's windows whatever language the session speaks: the test runs as the program
// starts, the locale chosen before the application object is made.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void datesAndNumbersAreChinese() {
        QCOMPARE(QLocale().name(), QString("zh_CN"));
        QCOMPARE(QLocale::system().toString(QDate(2026, 12, 17), QLocale::ShortFormat),
                 QString("2026/12/17"));
    }

    // The report's Open dialog lists a folder and a report in Chinese, the words Qt's own
    // catalogue leaves English included.
    void fileDialogColumnsAreChinese() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("旧工程")));
        QFile report(folder.filePath(QStringLiteral("计算书.txt")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("x");
        report.close();

        QWidget owner;
        LazyFileDialog maker(&owner, QStringLiteral("OpenDialog"), QStringLiteral("打开"),
                             QStringLiteral("文本文件 (*.txt)"), QStringLiteral("txt"),
                             LazyFileDialog::Open);
        QFileDialog& dialog = maker.get();
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* files = view->model();
        auto row = [&](const QString& name) {
            QStringList cells;
            for (int r = 0; r < files->rowCount(view->rootIndex()); ++r) {
                if (files->index(r, 0, view->rootIndex()).data().toString() != name) continue;
                for (int c = 1; c < 3; ++c) {
                    cells << files->index(r, c, view->rootIndex()).data().toString();
                }
            }
            return cells;
        };
        QTRY_COMPARE(row(QStringLiteral("旧工程")), (QStringList{"", "文件夹"}));
        QTRY_COMPARE(row(QStringLiteral("计算书.txt")), (QStringList{"1 字节", "纯文本文档"}));
        // The type and the date read whole at the dialog's first size.
        for (const auto& [column, text] : {std::pair{2, "纯文本文档"}, {3, "2026/12/17 15:27"}}) {
            QVERIFY(view->header()->sectionSize(column) >
                    view->fontMetrics().horizontalAdvance(QString::fromUtf8(text)));
        }
    }

    // Our own words stand where the catalogue has none, and the catalogue's are kept.
    void ownWordsFillTheCatalogue() {
        QtTexts texts;
        QCOMPARE(texts.translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                 QString("文件夹"));
        QCOMPARE(texts.translate("QCommandLineParser", "Unknown option '%1'."),
                 QString("未知选项“%1”。"));
        QVERIFY(texts.translate("QFileDialog", "Look in:").isEmpty());
        if (texts.loadCatalogue()) {
            QVERIFY(!texts.translate("QFileDialog", "Look in:").isEmpty());
            QCOMPARE(texts.translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                     QString("文件夹"));
        }
    }
};

int main(int argc, char* argv[]) {
    chooseChineseLocale();
    QApplication application(argc, argv);
    QtTexts qtTexts;
    qtTexts.loadCatalogue();
    QApplication::installTranslator(&qtTexts);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_test.moc"
