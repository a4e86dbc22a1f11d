// Writes tests/fixtures/assessment-v2-laudo.quvera, once, with the store's own
// code: a new assessment file keyed with the delivered password, and the laudo
// below saved into it, with the inspection, the groups of workers and what
// each agent's exposure is. tst_file_format reads the committed file back
// field by field; the file is never made again, so that a later change of the
// laudo's tables or of the numbers of its choices fails there.
// (assessment-v1-laudo.quvera was written by this tool's version before the
// inspection and the groups: the first two tables only.)
//
//   env -u QUVERA_DB_PASSWORD quvera_laudo_fixture_writer PATH
#include "catalogue/AnswerKeys.h"
#include "store/AssessmentFile.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "store/LaudoStore.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

store::LaudoRecord fixtureLaudo()
{
    using catalogue::Conclusion;
    using catalogue::Exposure;
    store::LaudoRecord laudo;
    laudo.company = {QStringLiteral("12.ABC.345/01DE-35"),
                     QStringLiteral("Rua São João"),
                     QStringLiteral("1.234"),
                     QStringLiteral("Galpão 2"),
                     QStringLiteral("Jardim Ipê"),
                     QStringLiteral("São José dos Campos"),
                     QStringLiteral("SP"),
                     QStringLiteral("12245-000"),
                     QStringLiteral("2451-2/00"),
                     QStringLiteral("Jacareí"),
                     QStringLiteral("SP")};
    laudo.inspection = {QDate(2026, 11, 3), QDate(2026, 11, 5), catalogue::LaudoScope::Coletivo};
    laudo.groups = {
        {1, QStringLiteral("Fundição"), QStringLiteral("Forneiro"), 3,
         QStringLiteral("Carrega o forno de indução.\r\nVaza o metal nas panelas.")},
        {2, QStringLiteral("Fundição"), QStringLiteral("Moldador"), 5, QString()},
        {4, QStringLiteral("Manutenção"), QStringLiteral("Eletricista"), 1,
         QStringLiteral("Manobras nos painéis de média tensão.")},
    };
    laudo.professional = {QStringLiteral("Conceição Araújo Gonçalves"),
                          catalogue::Profession::EngenheiroSeguranca,
                          QStringLiteral("CREA-SP 5062891440"), QStringLiteral("28027230241812345"),
                          QStringLiteral("529.982.247-25")};
    laudo.agents = {
        {1,
         QStringLiteral("Forneiro"),
         QStringLiteral("Forno de indução\r\nVentiladores"),
         Exposure::Intermitente,
         QStringLiteral("Dosímetro, NHO 01"),
         QStringLiteral("Protetor auricular tipo plug, CA 5745"),
         Conclusion::InsalubreGrauMedio,
         QStringLiteral("Enclausurar o compressor.\r\n").repeated(80),
         {1, 2},
         0,
         450},
        {9,
         QString(),
         QStringLiteral("Fumos metálicos"),
         Exposure::HabitualEPermanente,
         QString(),
         QString(),
         Conclusion::RequerAvaliacaoQuantitativa,
         QString(),
         {1},
         5,
         240},
        {13,
         QStringLiteral("Eletricista de manutenção"),
         QStringLiteral("Painéis de 13,8 kV"),
         Exposure::HabitualEPermanente,
         QStringLiteral("Inspeção"),
         QStringLiteral("Luvas isolantes classe 2, CA 28.521"),
         Conclusion::Periculosa,
         QStringLiteral("Manter o prontuário (NR-10)."),
         {4},
         0,
         0},
    };
    return laudo;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: quvera_laudo_fixture_writer PATH\n";
        return 2;
    }
    const QString path = app.arguments().at(1);
    const QByteArray password = store::databasePassword();
    const std::vector<int> keys = catalogue::answerKeys();
    if (core::Status made = store::createAssessmentFile(path, password, keys); !made) {
        err << "cannot make " << path << ": " << made.error().description << '\n';
        return 1;
    }
    auto opened = store::Database::OpenDatabase(path, password);
    if (!opened) {
        err << "cannot open " << path << ": " << opened.error().description << '\n';
        return 1;
    }
    if (core::Status saved = store::saveLaudo(**opened, fixtureLaudo()); !saved) {
        err << "cannot save the laudo: " << saved.error().description << '\n';
        return 1;
    }
    return 0;
}
