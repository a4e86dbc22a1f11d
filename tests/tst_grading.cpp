// Grades of hazards from their stored scores, class grades, bands and the
// class summaries.
#include "grading/GradeBands.h"
#include "grading/Grading.h"
#include "report/ReportWording.h"
#include "results/BoxColours.h"
#include "support/TestFiles.h"

#include <QTest>

using catalogue::HazardClass;
using testing::AssessmentFixture;

class GradingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gradeIsTheLargestScoreOfTheRun_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QByteArray>("arrange");
        QTest::addColumn<int>("grade");
        QTest::newRow("all zero") << 1 << QByteArray() << 0;
        QTest::newRow("0 5 3 10 8 0 0 0")
            << 1
            << QByteArray("UPDATE Analise SET Valor = CASE Chave WHEN 22 THEN 5 WHEN 23 THEN 3 "
                          "WHEN 24 THEN 10 WHEN 25 THEN 8 ELSE 0 END WHERE Chave BETWEEN 21 AND 28")
            << 10;
        QTest::newRow("8 8") << 2
                             << QByteArray("UPDATE Analise SET Valor = 8 WHERE Chave IN (31, 32)")
                             << 8;
        QTest::newRow("a 7") << 3 << QByteArray("UPDATE Analise SET Valor = 7 WHERE Chave = 41")
                             << 7;
        QTest::newRow("a negative score")
            << 3 << QByteArray("UPDATE Analise SET Valor = -3 WHERE Chave = 42") << 0;
        QTest::newRow("Null passed over")
            << 4
            << QByteArray("UPDATE Analise SET Valor = NULL WHERE Chave = 51; "
                          "UPDATE Analise SET Valor = 5 WHERE Chave = 53")
            << 5;
        QTest::newRow("all Null") << 13
                                  << QByteArray("UPDATE Analise SET Valor = NULL WHERE Chave > 160")
                                  << 0;
        QTest::newRow("half to even, down")
            << 8 << QByteArray("UPDATE Analise SET Valor = 2.5 WHERE Chave = 91") << 2;
        QTest::newRow("half to even, up")
            << 8 << QByteArray("UPDATE Analise SET Valor = 3.5 WHERE Chave = 91") << 4;
        QTest::newRow("a small fraction")
            << 8 << QByteArray("UPDATE Analise SET Valor = 0.4 WHERE Chave = 91") << 0;
        QTest::newRow("text passed over")
            << 8 << QByteArray("UPDATE Analise SET Valor = 'x' WHERE Chave = 91") << 0;
        QTest::newRow("last row of the longest run")
            << 11 << QByteArray("UPDATE Analise SET Valor = 3 WHERE Chave = 143") << 3;
        QTest::newRow("rows after the run ignored")
            << 10 << QByteArray("UPDATE Analise SET Valor = 10 WHERE Chave IN (110, 131)") << 0;
        QTest::newRow("screening code ignored")
            << 14 << QByteArray("UPDATE Analise SET Valor = 2 WHERE Chave = 14") << 0;
    }

    void gradeIsTheLargestScoreOfTheRun()
    {
        QFETCH(int, hazard);
        QFETCH(QByteArray, arrange);
        QFETCH(int, grade);
        AssessmentFixture f;
        if (!arrange.isEmpty())
            f.exec(arrange.constData());
        const auto before = f.answers();
        auto cursor = f.cursor();
        auto graded = grading::GradeHazard(*cursor, hazard);
        QVERIFY(graded);
        QCOMPARE(int(*graded), grade);
        QCOMPARE(f.answers(), before);
    }

    void unusableRunsAreReported()
    {
        AssessmentFixture f;
        f.exec("UPDATE Analise SET Valor = 40000 WHERE Chave = 171");
        auto cursor = f.cursor();
        QVERIFY(!grading::GradeHazard(*cursor, 14));
        f.exec("DELETE FROM Analise WHERE Chave = 121");
        QVERIFY(!grading::GradeHazard(*cursor, 10));
    }

    void classGradeIsTheLargestOfItsHazards_data()
    {
        QTest::addColumn<QList<int>>("grades");
        QTest::addColumn<int>("insalubridade");
        QTest::addColumn<int>("periculosidade");
        QTest::newRow("all zero") << QList<int>(15, 0) << 0 << 0;
        QList<int> hazard4 = QList<int>(15, 0);
        hazard4[3] = 3;
        QTest::newRow("hazard 4 at 3") << hazard4 << 3 << 0;
        QList<int> mixed = {8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 0};
        QTest::newRow("8 and 10; 0 3 0 5 0") << mixed << 10 << 5;
        QList<int> last = QList<int>(15, 0);
        last[14] = 10;
        QTest::newRow("only hazard 15") << last << 0 << 10;
        QList<int> seven = QList<int>(15, 0);
        seven[2] = 7;
        QTest::newRow("a 7") << seven << 7 << 0;
    }

    void classGradeIsTheLargestOfItsHazards()
    {
        QFETCH(QList<int>, grades);
        QFETCH(int, insalubridade);
        QFETCH(int, periculosidade);
        std::array<int, 15> values{};
        std::copy(grades.begin(), grades.end(), values.begin());
        QCOMPARE(grading::ClassGrade(HazardClass::Insalubridade, values), insalubridade);
        QCOMPARE(grading::ClassGrade(HazardClass::Periculosidade, values), periculosidade);
    }

    void bandsAndSummariesFollowTheGrade_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<uint>("colour");
        QTest::addColumn<QString>("insalubridadeStart");
        QTest::addColumn<QString>("periculosidadeStart");
        QTest::newRow("10") << 10 << 255u << QStringLiteral("Muito Grave - Alta")
                            << QStringLiteral("Muito Grave  - Alta");
        QTest::newRow("8") << 8 << 65535u << QStringLiteral("Grave - Gravidade  para")
                           << QStringLiteral("Grave  - Gravidade");
        QTest::newRow("5") << 5 << 16776960u << QStringLiteral("De Atenção - Baixo")
                           << QStringLiteral("De Atenção - Baixo");
        QTest::newRow("3") << 3 << 16776960u << QStringLiteral("De Atenção - Baixo")
                           << QStringLiteral("De Atenção - Baixo");
        QTest::newRow("0") << 0 << 65280u << QStringLiteral("Sem Risco - Não")
                           << QStringLiteral("Sem Risco - Não");
        QTest::newRow("7") << 7 << 0u << QString() << QString();
        QTest::newRow("-3") << -3 << 0u << QString() << QString();
    }

    void bandsAndSummariesFollowTheGrade()
    {
        QFETCH(int, grade);
        QFETCH(uint, colour);
        QFETCH(QString, insalubridadeStart);
        QFETCH(QString, periculosidadeStart);
        const std::optional<grading::Band> band = grading::bandOf(grade);
        QCOMPARE(band ? results::boxColour(*band) : 0u, colour);
        const auto *insalubridade = report::classSummary(HazardClass::Insalubridade, grade);
        const auto *periculosidade = report::classSummary(HazardClass::Periculosidade, grade);
        QCOMPARE(insalubridade != nullptr, !insalubridadeStart.isEmpty());
        QCOMPARE(periculosidade != nullptr, !periculosidadeStart.isEmpty());
        if (insalubridade) {
            QVERIFY(QString::fromUtf8(insalubridade->firstLine).startsWith(insalubridadeStart));
            QVERIFY(QString::fromUtf8(periculosidade->firstLine).startsWith(periculosidadeStart));
            // The second lines tell the class apart too.
            QVERIFY(QString::fromUtf8(insalubridade->secondLine) !=
                    QString::fromUtf8(periculosidade->secondLine));
        }
    }

    void legendLinesInReportOrder()
    {
        QStringList lines;
        for (const char *line : report::legendLines())
            lines << QString::fromUtf8(line);
        QCOMPARE(lines, QStringList({QStringLiteral("Nota 10 - MUITO GRAVE"),
                                     QStringLiteral("Nota 08 - GRAVE"),
                                     QStringLiteral("Nota 03/05 - ATENÇÃO"),
                                     QStringLiteral("Nota 00 - SEM RISCO")}));
    }
};

QTEST_GUILESS_MAIN(GradingTest)
#include "tst_grading.moc"
