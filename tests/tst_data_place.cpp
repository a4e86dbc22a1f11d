// Where the program keeps its own assessment file: beside a program installed
// in a folder of its own, in the user's data folder for a packaged program,
// which makes it there from the package's delivered file at the first start.
#include "app/DataPlace.h"
#include "app/Menu.h"
#include "app/ProgramState.h"
#include "store/Database.h"
#include "store/sqlcipher.h"
#include "support/EnvironmentSetting.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::EnvironmentSetting;

mode_t modeOf(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class DataPlaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeFollowsWhereTheProgramRuns_data()
    {
        QTest::addColumn<QByteArray>("programFolder");
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("templateFile");
        QTest::newRow("packaged") << QByteArray("/usr/bin") << QByteArray("/home/u/.dados")
                                  << QByteArray("/home/u/.dados/quvera")
                                  << QByteArray("/usr/share/quvera/QuveraData.mdb");
        QTest::newRow("packaged, no data home set")
            << QByteArray("/usr/bin") << QByteArray() << QByteArray("/home/u/.local/share/quvera")
            << QByteArray("/usr/share/quvera/QuveraData.mdb");
        QTest::newRow("packaged, a relative data home is ignored")
            << QByteArray("/usr/bin") << QByteArray("dados")
            << QByteArray("/home/u/.local/share/quvera")
            << QByteArray("/usr/share/quvera/QuveraData.mdb");
        QTest::newRow("per-user install")
            << QByteArray("/home/u/.local/share/quvera") << QByteArray("/home/u/.dados")
            << QByteArray("/home/u/.local/share/quvera") << QByteArray();
        QTest::newRow("build tree") << QByteArray("/work/quvera/build/release") << QByteArray()
                                    << QByteArray("/work/quvera/build/release") << QByteArray();
        QTest::newRow("a folder whose name starts as /usr")
            << QByteArray("/usrdata/quvera") << QByteArray() << QByteArray("/usrdata/quvera")
            << QByteArray();
    }

    void placeFollowsWhereTheProgramRuns()
    {
        QFETCH(QByteArray, programFolder);
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, templateFile);
        EnvironmentSetting home("HOME", "/home/u");
        EnvironmentSetting data("XDG_DATA_HOME", dataHome);
        const app::DataPlace place = app::dataPlaceFor(programFolder);
        QCOMPARE(place.folder, folder);
        QCOMPARE(place.templateFile, templateFile);
    }

    // Made once from the template, private to the user, keyed; then never
    // replaced. A template missing or damaged, or a data folder that cannot be
    // written, is an opening's failure and makes nothing.
    void fileIsMadeOnceFromTheTemplate()
    {
        QTemporaryDir dir;
        const QByteArray templateFile = QFile::encodeName(dir.filePath(QStringLiteral("t.mdb")));
        testing::makeAssessmentFile(QFile::decodeName(templateFile));
        QVERIFY(QFile::setPermissions(QFile::decodeName(templateFile), QFile::ReadOwner));
        const QByteArray folder = QFile::encodeName(dir.path()) + "/home/.local/share/quvera";
        const QByteArray file = folder + "/QuveraData.mdb";
        const QByteArray password = testing::testPassword();

        QVERIFY(app::makeMissingFile(file, templateFile, password));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(file), mode_t(0600));
        QVERIFY(store::Database::OpenAssessment(file, password));
        QCOMPARE(QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("QuveraData.mdb")});

        auto opened = store::Database::OpenDatabase(file, password);
        QVERIFY(opened);
        QCOMPARE(sqlite3_exec(opened.value()->handle(), "UPDATE Analise SET Valor = 10", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        opened.value().reset();
        const QByteArray answered = testing::fileBytes(QFile::decodeName(file));
        QVERIFY(app::makeMissingFile(file, templateFile, password));
        QCOMPARE(testing::fileBytes(QFile::decodeName(file)), answered);
    }

    void badTemplateOrFolderMakesNothing_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("template missing") << QStringLiteral("missing");
        QTest::newRow("template damaged") << QStringLiteral("damaged");
        QTest::newRow("data folder read-only") << QStringLiteral("read-only");
    }

    void badTemplateOrFolderMakesNothing()
    {
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QByteArray templateFile = QFile::encodeName(dir.filePath(QStringLiteral("t.mdb")));
        if (why != QLatin1StringView("missing"))
            testing::makeAssessmentFile(QFile::decodeName(templateFile));
        if (why == QLatin1StringView("damaged")) {
            QFile damaged(QFile::decodeName(templateFile));
            QVERIFY(damaged.open(QIODevice::ReadWrite));
            damaged.seek(100);
            damaged.write(QByteArray(200, '\0'));
        }
        const QByteArray home = QFile::encodeName(dir.path()) + "/home";
        QVERIFY(QDir().mkpath(QFile::decodeName(home)));
        const QByteArray file = home + "/.local/share/quvera/QuveraData.mdb";
        if (why == QLatin1StringView("read-only")) {
            // A home the user may read but not write, and a template the user
            // may read: run as a user, whom a folder's mode stops (root is not).
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(templateFile.constData(), 0644) == 0);
            QVERIFY(::chmod(home.constData(), 0555) == 0);
            const int outcome = testing::runUnprivileged([&] {
                const core::Status made =
                    app::makeMissingFile(file, templateFile, testing::testPassword());
                if (made)
                    return 1;
                return made.error().description.contains(QStringLiteral(".local")) ? 0 : 2;
            });
            QVERIFY(::chmod(home.constData(), 0755) == 0);
            QCOMPARE(outcome, 0);
        } else {
            const core::Status made =
                app::makeMissingFile(file, templateFile, testing::testPassword());
            QVERIFY(!made);
            QVERIFY2(made.error().description.contains(QFile::decodeName(templateFile)),
                     qPrintable(made.error().description));
        }
        QVERIFY(!QFile::exists(QFile::decodeName(file)));
        // Nor the folders the file would have gone in.
        QVERIFY(!QFile::exists(QFile::decodeName(home) + QStringLiteral("/.local")));
    }

    // At start-up, a template that cannot be used is told in the start-up's
    // "Erro" box, and the program goes on without a file, having made none.
    void startUpTellsAMissingTemplate()
    {
        QTemporaryDir dir;
        EnvironmentSetting display("DISPLAY", ":data-place-" + QByteArray::number(::getpid()));
        const QByteArray folder = QFile::encodeName(dir.path()) + "/home/.local/share/quvera";
        app::ProgramState state(folder);
        state.templateFile = QFile::encodeName(dir.path()) + "/usr/share/quvera/QuveraData.mdb";
        testing::MessageBoxAnswerer box;
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Erro"));
        QCOMPARE(box.text.split(QStringLiteral("\r\n")).size(), 4);
        QVERIFY2(box.text.contains(QFile::decodeName(state.templateFile)), qPrintable(box.text));
        QVERIFY(!state.BancoDados);
        QVERIFY(!QFile::exists(QFile::decodeName(folder) + QStringLiteral("/QuveraData.mdb")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("home"))));
    }
};

QTEST_MAIN(DataPlaceTest)
#include "tst_data_place.moc"
