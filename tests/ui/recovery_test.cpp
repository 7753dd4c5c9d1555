// The recovery copy through the real main window. Run with "--enter-rooms <folder>" the
// program is the run that gets killed: it enters two rooms and half a third, keeps its copy,
// leaves what it holds in <folder> for comparison, says "ready" and waits for its end.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/gbk.h"
#include "test_data.h"
#include "test_files.h"
#include "ui/fonts.h"
#include "ui/recovery_keeper.h"
#include "ui_window_fixture.h"

using namespace hestrel;
using namespace hestrel::ui;

namespace {

QByteArray bytesOf(const QString& file) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

void put(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
}

}  // namespace

class RecoveryTest : public WindowFixture {
    Q_OBJECT

public:
    // The run that is killed: two rooms closed, the third with one line and its next line typed.
    int enterRoomsAndWait(const QString& folder) {
        createWindow();
        newProject();
        auto closeRoom = [this](const QString& type, int wall, const QStringList& wallInputs,
                                const QStringList& infiltration) {
            this->type("fjLeiXingEdit", type);
            click("AddSbtn");
            addLine(wall, wallInputs);
            addLine(kInfiltration, infiltration);
            click("JSSbtn");
            click("XYJSbtn");
        };
        closeRoom("卧室", kNorthWall, {"3.30", "2.80", "40", "1.56", "1.10", "1.00"},
                  {"3.30", "4.20", "40", "2.8", "1.407", "3"});
        closeRoom("客厅", kSouthWall, {"4.20", "2.80", "40", "1.56", "0.90", "1.00"},
                  {"4.20", "5.10", "40", "2.8", "1.407", "3"});
        type("fjLeiXingEdit", "主卧 3");
        click("AddSbtn");
        addLine(kWestWall, {"3.60", "2.80", "40", "1.56", "1.00", "1.00"});
        chooseKind(kExternalWindow);
        type("WHJGKuanDu", "1.50");
        type("WHJGGaoDu", "1.8");
        find<QCheckBox>("KLLCChk")->click();
        // Typing is kept within 30 seconds; the test does not wait that long.
        auto* typing = find<QTimer>("RecoveryTimer");
        if (!typing->isActive() || typing->interval() != RecoveryKeeper::kTypingDelayMs) return 1;
        typing->setInterval(0);
        if (!QTest::qWaitFor([&] { return !typing->isActive(); })) return 1;
        find<RecoveryKeeper>("RecoveryKeeper")->wait();
        put(folder + "/report", QByteArray::fromStdString(calculation->report.text()));
        put(folder + "/sheet", QByteArray::fromStdString(calculation->sheet.RoomSheet.text()));
        std::puts("ready");
        std::fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }

private:
    QTemporaryDir state;
    QTemporaryDir files;

    std::vector<QString> copies() const {
        std::vector<QString> found;
        for (const QString& name : QDir(state.filePath("hestrel")).entryList({"*.recovery"})) {
            found.push_back(name);
        }
        return found;
    }
    RecoveryKeeper* keeper() { return find<RecoveryKeeper>("RecoveryKeeper"); }
    // A run like the user's, killed once it has said it is ready.
    void runKilled() {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_STATE_HOME", state.path());
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {"-platform", "offscreen", "--enter-rooms", files.path()});
        const auto noneLeft = qScopeGuard([&] {
            run.kill();
            run.waitForFinished();
        });
        QVERIFY(run.waitForStarted());
        QByteArray said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += run.readAllStandardOutput();
                return said.contains("ready");
            },
            30000));
        run.kill();  // as SIGKILL or TerminateProcess ends a run: without a word
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    }

private slots:
    void init() {
        QVERIFY(state.isValid() && files.isValid());
        QDir(state.filePath("hestrel")).removeRecursively();
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        createWindow();
    }
    void cleanup() { destroyWindow(); }

    void killedRunIsRestoredExactlyWhereItStopped() {
        runKilled();
        if (QTest::currentTestFailed()) return;
        destroyWindow();  // a fresh start
        createWindow();
        prompts->answers = {true};
        controller->offerRecovery();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY2(
            QRegularExpression(R"(^发现未保存的计算书 未命名 \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\),)"
                               R"(是否恢复\?$)")
                .match(prompts->questions[0])
                .hasMatch(),
            qPrintable(prompts->questions[0]));
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(QByteArray::fromStdString(calculation->report.text()),
                 bytesOf(files.filePath("report")));
        QCOMPARE(QByteArray::fromStdString(calculation->sheet.RoomSheet.text()),
                 bytesOf(files.filePath("sheet")));
        QVERIFY(calculation->report.isModified());
        QCOMPARE(window->windowTitle(), QString("Hestrel"));
        QVERIFY(find("Panel1")->isVisible());
        QCOMPARE(find<QLabel>("StatusPanel0")->text(), QString("在此输入本工程的信息."));
        QTRY_COMPARE(find<QLabel>("StatusPanel1")->text(), QString("已更改"));
        QCOMPARE(find<QLineEdit>("fjLeiXingEdit")->text(), QString("主卧 3"));
        QCOMPARE(find<QLineEdit>("fjBianHaoEdit")->text(), QString("3"));
        QCOMPARE(find<QComboBox>("WHJGCmb")->currentText(), QString("外窗"));
        QCOMPARE(find<QLineEdit>("WHJGKuanDu")->text(), QString("1.50"));
        QCOMPARE(find<QLineEdit>("WHJGGaoDu")->text(), QString("1.8"));
        QVERIFY(!find<QCheckBox>("KLLCChk")->isChecked());
        QVERIFY(!find<QToolButton>("AddSbtn")->isEnabled());
        QVERIFY(find<QToolButton>("WHAddSbtn")->isEnabled());

        // The room goes on from there: its window line is added to the same room.
        click("WHAddSbtn");
        QVERIFY(calculation->sheet.RoomSheet.text().find(gbk::fromUtf8("外窗耗热量:1.50×1.8")) !=
                std::string::npos);
        // What was left is gone; this run's own copy holds the state now.
        keeper()->wait();
        QCOMPARE(copies().size(), size_t(1));
        QVERIFY(keeper()->leftCopies().empty());
    }

    void refusedCopyIsGoneForGood() {
        runKilled();
        if (QTest::currentTestFailed()) return;
        prompts->answers = {false};
        controller->offerRecovery();
        QCOMPARE(prompts->questions.size(), 1);
        QCOMPARE(calculation->report.text(), std::string());
        QVERIFY(!enabled(window, "AddSbtn"));
        QVERIFY(copies().empty());
        controller->offerRecovery();
        QCOMPARE(prompts->questions.size(), 1);
    }

    // A copy that cannot be restored is kept aside as ".damaged", never deleted, and the
    // message says where it is; later starts do not offer it again.
    void copyThatCannotBeRestoredIsKeptAside() {
        const QString folder = state.filePath("hestrel");
        QDir().mkpath(folder);
        const std::pair<const char*, const char*> cases[] = {
            {"Hestrel recovery 1\ncut", "恢复文件已损坏,无法恢复!"},
            {"Hestrel recovery 9\nfrom a newer run", "恢复文件来自较新版本的 Hestrel,无法恢复!"},
        };
        for (const auto& [bytes, reason] : cases) {
            put(folder + "/run-1-dead.recovery", bytes);
            prompts->messages.clear();
            controller->offerRecovery();
            const QString kept = folder + "/run-1-dead.recovery.damaged";
            QCOMPARE(prompts->messages,
                     QStringList{QString(reason) + " 这份未保存的计算书已保留为 " + kept});
            QVERIFY(prompts->questions.isEmpty());
            QCOMPARE(bytesOf(kept), QByteArray(bytes));
            QVERIFY(copies().empty());
            QFile::remove(kept);
        }
        QCOMPARE(calculation->report.text(), std::string());
    }

    // The question names the report; the copy is the user's alone to read.
    void questionNamesTheReportAndTheCopyIsPrivate() {
        put(files.filePath("六号楼.txt"),
            QByteArray::fromStdString(testData("example_report.txt")));
        controller->OpenProject(files.filePath("六号楼.txt"));
        closeRoom();  // as after any room operation: the copy follows at once
        keeper()->wait();
        QCOMPARE(copies().size(), size_t(1));
        const QString copy = state.filePath("hestrel/") + copies()[0];
        if (test_files::kPermissionBits) {  // else the user's own folder keeps it private
            QCOMPARE(QFile::permissions(copy),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        }
        // A left-over temporary file of a killed save goes at the next start.
        put(state.filePath("hestrel/.hestrel-save-abc123"), "half a copy");
        // As a killed run leaves it: the copy is there, its lock held by nobody. (A copy of it:
        // Windows renames no file that this run holds open.)
        QVERIFY(QFile::copy(copy, state.filePath("hestrel/run-2-dead.recovery")));
        destroyWindow();
        createWindow();
        prompts->answers = {false};
        controller->offerRecovery();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY2(prompts->questions[0].startsWith("发现未保存的计算书 六号楼.txt ("),
                 qPrintable(prompts->questions[0]));
        QVERIFY(!QFile::exists(state.filePath("hestrel/.hestrel-save-abc123")));
    }

    void copyFollowsWhatIsUnsavedAndGoesAtANormalEnd() {
        newProject();  // the report is changed
        keeper()->wait();
        QCOMPARE(copies().size(), size_t(1));
        // A second copy of the program running meanwhile is not offered this one.
        {
            ScriptedPrompts otherPrompts;
            StartWindows second(otherPrompts);
            second.main.controller().offerRecovery();
            QVERIFY(otherPrompts.questions.isEmpty());
        }
        QCOMPARE(copies().size(), size_t(1));

        prompts->files = {files.filePath("saved.txt")};
        controller->SaveProject();  // never opened: saved through the dialog
        keeper()->wait();
        QVERIFY(copies().empty());
        click("AddSbtn");  // a room in progress, also after the Save
        keeper()->wait();
        QCOMPARE(copies().size(), size_t(1));
        click("QCSbtn");
        keeper()->wait();
        QVERIFY(copies().empty());

        type("WHJGKuanDu", "5");
        QVERIFY(find<QTimer>("RecoveryTimer")->isActive());
        click("AddSbtn");
        addLine(kInfiltration, {"4", "5", "40", "2.8", "1.407", "3"});
        click("JSSbtn");
        click("XYJSbtn");
        // Not saved and then not left: the work goes on and so does its copy.
        prompts->answers = {false, false};
        QVERIFY(!window->close());
        keeper()->wait();
        QCOMPARE(copies().size(), size_t(1));
        prompts->answers = {false, true};  // not saved, and left
        QVERIFY(window->close());
        keeper()->wait();
        QVERIFY(copies().empty());
    }
};

int main(int argc, char** argv) {
    useTestFonts();
    QApplication application(argc, argv);
    hestrel::ui::loadResources();
    hestrel::ui::applyProgramFont();
    RecoveryTest test;
    if (argc == 3 && QByteArray(argv[1]) == "--enter-rooms") {
        return test.enterRoomsAndWait(QString::fromLocal8Bit(argv[2]));
    }
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
