// Client files and reports on a USB stick, as consultants have them: real
// exFAT and FAT file systems, which have no hard links and no file modes,
// reached through the menu Arquivo, the report's file writing and the
// install's dated copy.
#include "app/FileMenu.h"
#include "core/DurableFile.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/sqlcipher.h"
#include "support/MenuSession.h"
#include "support/MountedMedia.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <span>

namespace {

using testing::MountedMedia;

QStringList filesIn(const QString &folder)
{
    // Lists plain files, hidden and system ones included, in sorted order, so any temporary file
    // left on the stick shows up in the comparisons.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Gives each test one run on exFAT and one on FAT.
void addKinds()
{
    QTest::addColumn<MountedMedia::Kind>("kind");
    QTest::newRow("exFAT") << MountedMedia::Kind::ExFat;
    QTest::newRow("FAT") << MountedMedia::Kind::Fat;
}

// whyNot is empty when the medium is mounted; otherwise the test is skipped with that reason. The
// if has no braces, so the macro must stand as its own statement.
#define MOUNT_OR_SKIP(media)                                                                       \
    if (!(media).whyNot().isEmpty())                                                               \
    QSKIP(qPrintable((media).whyNot()))

} // namespace

class RemovableMediaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuItemsWriteOntoTheStick_data() { addKinds(); }

    void menuItemsWriteOntoTheStick()
    {
        QFETCH(MountedMedia::Kind, kind);
        MountedMedia stick(kind, 16);
        MOUNT_OR_SKIP(stick);
        testing::MenuSession s;
        // The open file is given a known answer first, so the new file's answers can be seen not
        // to inherit it.
        s.setAnswer(21, 8);
        const QString fresh = stick.path() + QStringLiteral("/Nova.quvera");
        // The FAT driver of the tests takes ASCII names only.
        const QString copyName = kind == MountedMedia::Kind::ExFat
                                     ? QStringLiteral("Metalúrgica Souza 2027.quvera")
                                     : QStringLiteral("Metalurgica Souza 2027.quvera");
        const QString copy = stick.path() + QLatin1Char('/') + copyName;
        {
            // The save dialogs are answered with the given path. The new-file action must show the
            // naming dialog and then frmCadastro.
            testing::ModalAnswers answers({fresh});
            testing::trigger(*s.menu, "mnuNova");
            QCOMPARE(answers.seen.value(0).name, QStringLiteral("NewAssessmentDialog"));
            QCOMPARE(answers.seen.value(1).name, QStringLiteral("frmCadastro"));
        }
        QCOMPARE(s.openFile(), fresh);
        // A new file holds 82 answers, all 0, whatever the previously open file held.
        QCOMPARE(testing::answersOf(fresh), QList<int>(82, 0));
        // The new file is now the open one, so this 5 goes into it, and the copy read back holds
        // it at index 15.
        s.setAnswer(21, 5);
        {
            testing::ModalAnswers answers({copy});
            testing::trigger(*s.menu, "mnuCopia");
            // Any second modal window would be an error box, and its text becomes the failure
            // message.
            QVERIFY2(answers.seen.size() == 1, qPrintable(answers.seen.value(1).text));
            QCOMPARE(answers.names(), QStringList{QStringLiteral("CopyAssessmentDialog")});
        }
        QCOMPARE(s.openFile(), copy);
        QCOMPARE(testing::answersOf(copy).at(15), 5);
        // Exactly two files remain, so neither the new file nor the copy left temporary files
        // behind.
        QCOMPARE(filesIn(stick.path()), QStringList({copyName, QStringLiteral("Nova.quvera")}));

        // A name taken is never replaced unasked, though the stick cannot
        // refuse a replacing rename by itself; asked, it is.
        const QByteArray before = testing::fileBytes(fresh);
        const std::vector<int> keys = {1, 2, 3};
        QVERIFY(!store::createAssessmentFile(fresh, testing::testPassword(), keys));
        QCOMPARE(testing::fileBytes(fresh), before);
        QVERIFY(!store::copyAssessmentFile(*s.state.BancoDados, fresh, testing::testPassword()));
        QCOMPARE(testing::fileBytes(fresh), before);
        // With ExistingFile::Replace the copy overwrites Nova.quvera, and the file count stays at
        // 2.
        QVERIFY(store::copyAssessmentFile(*s.state.BancoDados, fresh, testing::testPassword(),
                                          store::ExistingFile::Replace));
        QCOMPARE(testing::answersOf(fresh).at(15), 5);
        QCOMPARE(filesIn(stick.path()).size(), 2);
    }

    void reportsAndTheInstallCopyWriteOntoTheStick_data() { addKinds(); }

    void reportsAndTheInstallCopyWriteOntoTheStick()
    {
        QFETCH(MountedMedia::Kind, kind);
        MountedMedia stick(kind, 16);
        MOUNT_OR_SKIP(stick);
        const QString report = stick.path() + QStringLiteral("/Relatorio-Padaria-2027-01-05.pdf");
        // Writing twice to one path, the second time longer, checks that each durable write
        // replaces the whole content on these file systems.
        QVERIFY(core::writeFileDurably(report, "%PDF-1.4 first"));
        QVERIFY(core::writeFileDurably(report, "%PDF-1.4 second, longer"));
        QCOMPARE(testing::fileBytes(report), QByteArray("%PDF-1.4 second, longer"));

        testing::AssessmentFixture source;
        source.setAnswer(21, 10);
        const QString dated = stick.path() + QStringLiteral("/QuveraData-2027-01-05-101500.mdb");
        // Runs the install's copying tool. A run that does not finish within 60 seconds yields -1,
        // so it can pass neither as 0 nor as 1.
        const auto copyWithTheTool = [&] {
            QProcess tool;
            tool.start(QStringLiteral(QUVERA_MAKE_ASSESSMENT_FILE),
                       {QStringLiteral("--copy"), source.filePath(), dated});
            return tool.waitForFinished(60000) ? tool.exitCode() : -1;
        };
        QCOMPARE(copyWithTheTool(), 0);
        QCOMPARE(testing::answersOf(dated).at(15), 10);
        // The dated copy is never replaced.
        const QByteArray copied = testing::fileBytes(dated);
        // A second run to the same name must exit with 1 and leave the bytes as they were.
        QCOMPARE(copyWithTheTool(), 1);
        QCOMPARE(testing::fileBytes(dated), copied);
        QCOMPARE(filesIn(stick.path()),
                 QStringList({QStringLiteral("QuveraData-2027-01-05-101500.mdb"),
                              QStringLiteral("Relatorio-Padaria-2027-01-05.pdf")}));
    }

    // A full stick is told as full, names the file, and keeps nothing of the
    // attempt; the source stays as it was.
    void fullStickIsToldAsFull_data() { addKinds(); }

    void fullStickIsToldAsFull()
    {
        QFETCH(MountedMedia::Kind, kind);
        MountedMedia stick(kind, 4);
        MOUNT_OR_SKIP(stick);
        {
            // Filled to the last byte, in steps the size of what it says is free.
            QFile filler(stick.path() + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const qint64 free = stick.freeBytes();
            QVERIFY(free > 0);
            qint64 written = 0;
            // The loop stops at the first short write, or once the bytes written pass the reported
            // free space, so it ends even if writes keep succeeding.
            while (written <= free && filler.write(QByteArray(4096, 'x')) == 4096)
                written += 4096;
        }
        testing::AssessmentFixture source;
        const QByteArray before = testing::fileBytes(source.filePath());
        const QString target = stick.path() + QStringLiteral("/Cliente.quvera");
        const core::Status copied =
            store::copyAssessmentFile(*source.database(), target, testing::testPassword());
        QVERIFY(!copied);
        // The FAT driver of the tests answers a full disk with EPERM; a
        // stick's own driver, as exfat-fuse, says ENOSPC.
        const bool toldFull = kind == MountedMedia::Kind::ExFat;
        if (toldFull)
            QVERIFY2(copied.error().description.contains(QStringLiteral("espaço livre")),
                     qPrintable(copied.error().description));
        // On both kinds of file system the message must name the target file.
        QVERIFY(copied.error().description.contains(target));
        // Only the filler remains, so the failed copy left no partial file behind.
        QCOMPARE(filesIn(stick.path()), QStringList{QStringLiteral("filler")});
        QCOMPARE(testing::fileBytes(source.filePath()), before);

        const QString report = stick.path() + QStringLiteral("/Relatorio.pdf");
        // 64 KiB cannot fit on the full stick, so this write must fail and leave nothing.
        const core::Status saved = core::writeFileDurably(report, QByteArray(64 * 1024, '%'));
        QVERIFY(!saved);
        if (toldFull)
            QVERIFY2(saved.error().description.contains(QStringLiteral("espaço livre")),
                     qPrintable(saved.error().description));
        QCOMPARE(filesIn(stick.path()), QStringList{QStringLiteral("filler")});
    }

    // A stick pulled out: the message names the file, the source and the
    // open file stay whole and open.
    void pulledOutStickNamesTheFile_data() { addKinds(); }

    void pulledOutStickNamesTheFile()
    {
        QFETCH(MountedMedia::Kind, kind);
        MountedMedia stick(kind, 16);
        MOUNT_OR_SKIP(stick);
        testing::MenuSession s;
        s.setAnswer(21, 3);
        const QByteArray before = testing::fileBytes(s.programFile());
        const QString target = stick.path() + QStringLiteral("/Cliente.quvera");
        // The stick is pulled out before the copy is started, so the copy fails on writing.
        stick.pullOut();
        testing::ModalAnswers answers({target});
        testing::trigger(*s.menu, "mnuCopia");
        // QTRY_COMPARE keeps the event loop running until two modal windows, the save dialog and
        // the error box, have been seen.
        QTRY_COMPARE(answers.seen.size(), 2);
        const testing::ModalAnswers::Seen &box = answers.seen.at(1);
        QCOMPARE(box.title, QStringLiteral("Salvar cópia como"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains(target), qPrintable(box.text));
        // The program's own file stays the open one and still holds 3, and a later setAnswer still
        // reaches it.
        QCOMPARE(s.openFile(), s.programFile());
        QCOMPARE(testing::answersOf(s.programFile()).at(15), 3);
        s.setAnswer(21, 5);
        QCOMPARE(testing::answersOf(s.programFile()).at(15), 5);
        // The program file ends at the size it had before the failed copy.
        QVERIFY(testing::fileBytes(s.programFile()).size() == before.size());
    }
};

QTEST_MAIN(RemovableMediaTest)

#include "tst_removable_media.moc"
